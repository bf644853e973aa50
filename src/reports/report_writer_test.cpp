/*
 * Runs WriteReports in folders on disk and checks what it leaves there: the bytes of the reports,
 * the names in the folder, the result and the error message. ExampleReports and ExampleTimes
 * supply the input, and FolderNames lists the folder so that a leftover temporary shows up as an
 * extra name. Where earlier reports must survive, a test writes them first with its own text and
 * compares them afterwards. Failures come from FaultyFileServices, which is wrapped around the
 * disk services and told which operation is to fail.
 */
#include "reports/report_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/disk_file_services.h"
#include "platform/path_text.h"
#include "present/run_messages.h"
#include "testing/faulty_file_services.h"
#include "testing/test_folder.h"

namespace colvane {
namespace {

// Built through AddListedSource, as two files with three columns between them, so both texts and
// the file count agree with each other.
ReportTexts ExampleReports() {
  ReportTexts reports;
  AddListedSource(reports, "a.srd", "d_a", {"id", "name"});
  AddListedSource(reports, "b.srd", "d_b", {"code"});
  return reports;
}

// The seconds are set on their own and not worked out from start and end, so 7 stands beside two
// equal times. Tests that compare the whole of FilesProcessed.txt must keep one RunTimes for both
// sides, since each call reads the clock again.
RunTimes ExampleTimes() {
  RunTimes times;
  times.start = std::chrono::system_clock::now();
  times.end = times.start;
  times.seconds = 7;
  return times;
}

// What stands in the folder, however it got there; the lock file, which
// stays once made, aside.
std::vector<std::string> FolderNames(const Path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name != kFolderLockName) names.push_back(std::move(name));
  }
  // directory_iterator gives entries in no set order, so the names are sorted to be compared with
  // a fixed list. The order is by character code: a leading "." comes before "F", and "F" before
  // "e".
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WriteReportsOnDisk, WritesBothFilesAndLeavesNoTemporaries) {
  TestFolder folder;
  DiskFileServices disk;
  const ReportTexts reports = ExampleReports();
  const RunTimes times = ExampleTimes();
  ASSERT_TRUE(WriteReports(disk, folder.path(), reports, times).ok());
  // The text already ends in CR LF, and the writer ends it as a line once more, hence the extra
  // line end on disk.
  EXPECT_EQ(folder.Read("ex_cols.txt"), reports.ex_cols + "\r\n");
  // StageReports writes this report in pieces, the file lines and then four totals;
  // FilesProcessedText builds it as one string. Comparing them keeps the two in step.
  EXPECT_EQ(folder.Read("FilesProcessed.txt"), FilesProcessedText(reports, times));
  EXPECT_EQ(FolderNames(folder.path()),
            (std::vector<std::string>{"FilesProcessed.txt", "ex_cols.txt"}));
}

TEST(WriteReportsOnDisk, ASecondRunReplacesBothFilesEntirely) {
  TestFolder folder;
  DiskFileServices disk;
  ASSERT_TRUE(WriteReports(disk, folder.path(), ExampleReports(), ExampleTimes()).ok());
  ASSERT_TRUE(WriteReports(disk, folder.path(), ReportTexts{}, RunTimes{}).ok());
  // With no sources the text is empty, but it is still written as one line, so only a line end
  // remains of the longer first report.
  EXPECT_EQ(folder.Read("ex_cols.txt"), "\r\n");
  // rfind with position 0 can match only at the very start, which makes this a test of the prefix.
  // The blank line comes from the empty list of files.
  EXPECT_EQ(folder.Read("FilesProcessed.txt").rfind("\r\nTotal Files processed: 0\r\n", 0), 0u);
}

// When the second rename fails and there were no earlier reports, there are
// none after: never a new ex_cols.txt without its FilesProcessed.txt.
TEST(WriteReportsOnDisk, ASecondRenameThatFailsLeavesNoReportWhereThereWasNone) {
  TestFolder folder;
  DiskFileServices disk;
  FaultyFileServices faulty(disk);
  faulty.Add({FileOp::RenameFile, "FilesProcessed.txt", "Operation not permitted"});
  ReportsResult result = WriteReports(faulty, folder.path(), ExampleReports(), ExampleTimes());
  EXPECT_FALSE(result.ok());
  // FolderNames leaves out the lock file, so an empty list means that neither a report nor a
  // temporary remains.
  EXPECT_TRUE(FolderNames(folder.path()).empty());
}

// A stop asked for before the reports are staged or before they are renamed
// leaves the earlier reports and no temporary; asked for later, it comes too
// late and the run's reports are in place.
TEST(WriteReportsOnDisk, AStopBeforeTheRenamesLeavesTheEarlierReports) {
  // WriteReports asks twice: before staging and again once both temporaries are written. With
  // stop_at 1 nothing has been staged; with 2 the staged files have to be discarded; with 3 the
  // second answer is still no, and the commit goes ahead without asking again.
  for (int stop_at = 1; stop_at <= 3; ++stop_at) {
    SCOPED_TRACE(stop_at);
    TestFolder folder;
    folder.Write("ex_cols.txt", "old columns\r\n");
    folder.Write("FilesProcessed.txt", "old list\r\n");
    DiskFileServices disk;
    int asked = 0;
    ReportsResult result = WriteReports(disk, folder.path(), ExampleReports(), ExampleTimes(),
                                        [&] { return ++asked >= stop_at; });
    // This holds in all three rounds: whether the run stopped or finished, just the two report
    // names remain.
    EXPECT_EQ(FolderNames(folder.path()),
              (std::vector<std::string>{"FilesProcessed.txt", "ex_cols.txt"}));
    if (stop_at <= 2) {
      EXPECT_TRUE(result.stopped);
      EXPECT_FALSE(result.ok());
      EXPECT_EQ(folder.Read("ex_cols.txt"), "old columns\r\n");
      EXPECT_EQ(folder.Read("FilesProcessed.txt"), "old list\r\n");
    } else {
      EXPECT_TRUE(result.ok());
      EXPECT_EQ(folder.Read("ex_cols.txt"), ExampleReports().ex_cols + "\r\n");
    }
  }
}

#ifndef _WIN32
// Names planted in advance, at the temporaries' old fixed names and beside
// the reports, are neither written through nor taken for a report.
TEST(WriteReportsOnDisk, LinksPlantedInTheFolderAreNeverWrittenThrough) {
  TestFolder folder;
  TestFolder elsewhere;
  elsewhere.Write("victim.txt", "not Colvane's");
  // Both links lead to the same file outside the folder, so a write through either of them would
  // change victim.txt.
  for (const char* name : {".ex_cols.txt.colvane-tmp", ".FilesProcessed.txt.colvane-tmp"}) {
    std::filesystem::create_symlink(elsewhere.path() / "victim.txt", folder.path() / name);
  }
  DiskFileServices disk;
  ASSERT_TRUE(WriteReports(disk, folder.path(), ExampleReports(), ExampleTimes()).ok());
  EXPECT_EQ(elsewhere.Read("victim.txt"), "not Colvane's");
  for (const char* name : {"ex_cols.txt", "FilesProcessed.txt"}) {
    // symlink_status looks at the entry itself, where status would follow a link and report the
    // type of its target.
    EXPECT_EQ(std::filesystem::symlink_status(folder.path() / name).type(),
              std::filesystem::file_type::regular)
        << name;
  }
  EXPECT_EQ(folder.Read("ex_cols.txt"), ExampleReports().ex_cols + "\r\n");
  // The planted links are still listed: the run neither used nor removed names that it had not
  // made.
  EXPECT_EQ(FolderNames(folder.path()),
            (std::vector<std::string>{".FilesProcessed.txt.colvane-tmp", ".ex_cols.txt.colvane-tmp",
                                      "FilesProcessed.txt", "ex_cols.txt"}));
}

// A link, or anything but a file, standing at the lock file's name is
// neither followed nor locked: the reports are not put in place.
TEST(WriteReportsOnDisk, ALinkAtTheLockFileIsRefused) {
  // The two rounds cover a link to an existing file and one to a name that does not exist. Opening
  // the second with permission to create would make new.txt in the other folder, which is what the
  // last check looks for.
  for (const bool dangling : {false, true}) {
    SCOPED_TRACE(dangling);
    TestFolder folder;
    TestFolder elsewhere;
    const Path victim = elsewhere.Write("victim.txt", "not Colvane's");
    folder.Write("ex_cols.txt", "old columns\r\n");
    std::filesystem::create_symlink(dangling ? elsewhere.path() / "new.txt" : victim,
                                    folder.path() / kFolderLockName);
    DiskFileServices disk;
    const ReportsResult result =
        WriteReports(disk, folder.path(), ExampleReports(), ExampleTimes());
    ASSERT_TRUE(result.error.has_value());
    // The reason is the system's text for ELOOP, the error POSIX gives when an open that must not
    // follow links meets one.
    EXPECT_EQ(ErrorMessage(*result.error), "Could not lock " +
                                               (folder.path() / kFolderLockName).string() +
                                               ": Too many levels of symbolic links");
    EXPECT_EQ(folder.Read("ex_cols.txt"), "old columns\r\n");
    EXPECT_EQ(elsewhere.Read("victim.txt"), "not Colvane's");
    EXPECT_FALSE(elsewhere.Exists("new.txt"));
  }
}

// A report someone made read-only comes back read-only.
TEST(WriteReportsOnDisk, AReplacedReportKeepsItsPermissions) {
  TestFolder folder;
  folder.Write("ex_cols.txt", "old\r\n");
  const auto read_only = std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                         std::filesystem::perms::others_read;
  // On POSIX a rename needs write permission on the folder and not on the file it replaces, so a
  // read-only report can still be replaced. The new file then has to be given the old one's
  // permissions.
  std::filesystem::permissions(folder.path() / "ex_cols.txt", read_only);
  DiskFileServices disk;
  ASSERT_TRUE(WriteReports(disk, folder.path(), ExampleReports(), ExampleTimes()).ok());
  EXPECT_EQ(std::filesystem::status(folder.path() / "ex_cols.txt").permissions(), read_only);
  // The new content is checked too, since a report that was never replaced would also have kept
  // its permissions.
  EXPECT_EQ(folder.Read("ex_cols.txt"), ExampleReports().ex_cols + "\r\n");
}
#endif

// One operation to fail and the message it should lead to. `named_report` is the final name in the
// folder, never that of the temporary, and `action` is the verb after "Could not", which differs
// only for the lock.
struct ReportFaultCase {
  const char* label;
  Fault fault;
  const char* named_report;
  const char* action = "write";
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReportFaultCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ReportFaultCase& c, std::ostream* os) { *os << c.label; }

class WriteReportsFaults : public testing::TestWithParam<ReportFaultCase> {};

// Whatever fails, the earlier reports stay whole, no temporary is left and the
// message names the report and the reason.
TEST_P(WriteReportsFaults, EarlierReportsSurviveAndTheMessageNamesTheFile) {
  TestFolder folder;
  folder.Write("ex_cols.txt", "old columns\r\n");
  folder.Write("FilesProcessed.txt", "old list\r\n");
  DiskFileServices disk;
  FaultyFileServices faulty(disk);
  faulty.Add(GetParam().fault);

  ReportsResult result = WriteReports(faulty, folder.path(), ExampleReports(), ExampleTimes());

  EXPECT_FALSE(result.ok());
  ASSERT_TRUE(result.error.has_value());
  std::string expected_path = MessageText(folder.path() / GetParam().named_report);
  // For RenameExCols this gives "Could not write", the path of ex_cols.txt, a colon and "Device
  // busy": a failed rename is reported as a report not written.
  EXPECT_EQ(ErrorMessage(*result.error), std::string("Could not ") + GetParam().action + " " +
                                             expected_path + ": " + GetParam().fault.reason);
  EXPECT_EQ(folder.Read("ex_cols.txt"), "old columns\r\n");
  EXPECT_EQ(folder.Read("FilesProcessed.txt"), "old list\r\n");
  // The listing has to be exact, so a temporary left by the failed step, or by the one before it,
  // fails the test.
  EXPECT_EQ(FolderNames(folder.path()),
            (std::vector<std::string>{"FilesProcessed.txt", "ex_cols.txt"}));
}

// The cases follow the steps of a run: create, write, close, lock and rename. Those that fail on
// FilesProcessed while staging come when the temporary of ex_cols.txt is already complete, so
// StageReports has to remove it as well. RenameProcessed fails once the new ex_cols.txt is in
// place, so the old one has to come back. The labels become test names, which GoogleTest requires
// to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteReportsFaults,
    testing::Values(
        ReportFaultCase{
            "CreateExCols", {FileOp::OpenReportFile, "ex_cols", "No space left"}, "ex_cols.txt"},
        ReportFaultCase{"CreateProcessed",
                        {FileOp::OpenReportFile, "FilesProcessed", "Permission denied"},
                        "FilesProcessed.txt"},
        ReportFaultCase{"ExColsFullDisk",
                        {FileOp::WriteReportLine, "ex_cols", "No space left on device", 10},
                        "ex_cols.txt"},
        ReportFaultCase{"ProcessedFullDisk",
                        {FileOp::WriteReportLine, "FilesProcessed", "No space left on device", 30},
                        "FilesProcessed.txt"},
        ReportFaultCase{
            "CloseFails", {FileOp::CloseReportFile, "ex_cols", "I/O error"}, "ex_cols.txt"},
        ReportFaultCase{
            "RenameExCols", {FileOp::RenameFile, "ex_cols", "Device busy"}, "ex_cols.txt"},
        ReportFaultCase{"RenameProcessed",
                        {FileOp::RenameFile, "FilesProcessed", "Operation not permitted"},
                        "FilesProcessed.txt"},
        ReportFaultCase{
            "LockFails", {FileOp::LockFolder, "", "No locks available"}, kFolderLockName, "lock"}),
    [](const testing::TestParamInfo<ReportFaultCase>& info) { return info.param.label; });

}  // namespace
}  // namespace colvane
