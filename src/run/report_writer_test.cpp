/*
 * Runs WriteReports against a real folder, first on the plain disk and then through a layer that
 * makes one chosen operation fail. The helpers supply two listed sources and a set of times, and
 * each test works in a TestFolder of its own. The fault cases start from two earlier reports, run
 * once with a single fault, and then check the message, both old texts and every name left in the
 * folder.
 */
#include "run/report_writer.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/disk_file_services.h"
#include "testing/faulty_file_services.h"
#include "testing/test_folder.h"

namespace colvane {
namespace {

// AddListedSource fills both texts and the count together, so the count here is 2.
ReportTexts ExampleReports() {
  ReportTexts reports;
  AddListedSource(reports, "a.srd", "d_a", {"id", "name"});
  AddListedSource(reports, "b.srd", "d_b", {"code"});
  return reports;
}

// The 7 seconds are set apart from the two equal times: nothing derives them from start and end.
RunTimes ExampleTimes() {
  RunTimes times;
  times.start = std::chrono::system_clock::now();
  times.end = times.start;
  times.seconds = 7;
  return times;
}

TEST(WriteReportsOnDisk, WritesBothFilesAndLeavesNoTemporaries) {
  TestFolder folder;
  DiskFileServices disk;
  const ReportTexts reports = ExampleReports();
  const RunTimes times = ExampleTimes();
  ASSERT_TRUE(WriteReports(disk, folder.path(), reports, times).ok);
  // The whole column text is written as one report line, whose own line end adds the final CR LF.
  EXPECT_EQ(folder.Read("ex_cols.txt"), reports.ex_cols + "\r\n");
  EXPECT_EQ(folder.Read("FilesProcessed.txt"), FilesProcessedText(reports, times));
  // Every entry is counted, so a leftover temporary or second name would show as a third.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST(WriteReportsOnDisk, ASecondRunReplacesBothFilesEntirely) {
  TestFolder folder;
  DiskFileServices disk;
  ASSERT_TRUE(WriteReports(disk, folder.path(), ExampleReports(), ExampleTimes()).ok);
  // The second texts are shorter than the first, so any remainder of the old contents would show.
  ASSERT_TRUE(WriteReports(disk, folder.path(), ReportTexts{}, RunTimes{}).ok);
  EXPECT_EQ(folder.Read("ex_cols.txt"), "\r\n");
  // rfind from position 0 tests for a prefix. The leading CR LF is the line end of the empty
  // processed text.
  EXPECT_EQ(folder.Read("FilesProcessed.txt").rfind("\r\nTotal Files processed: 0\r\n", 0), 0u);
}

struct ReportFaultCase {
  const char* label;
  Fault fault;
  const char* named_report;
};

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

  EXPECT_FALSE(result.ok);
  std::string expected_path = (folder.path() / GetParam().named_report).string();
  // The path expected is the report's final one, though the failing step may have worked on its
  // temporary.
  EXPECT_EQ(result.message, "Could not write " + expected_path + ": " + GetParam().fault.reason);
  EXPECT_EQ(folder.Read("ex_cols.txt"), "old columns\r\n");
  EXPECT_EQ(folder.Read("FilesProcessed.txt"), "old list\r\n");
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "ex_cols.txt" || name == "FilesProcessed.txt") << name << " left behind";
  }
}

// The cases follow the steps of a write: create, write, close, rename. RenameExCols fails at the
// first rename, when no report has been replaced yet, so nothing needs restoring and the message
// gets no addition.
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
            "RenameExCols", {FileOp::RenameFile, "ex_cols", "Device busy"}, "ex_cols.txt"}),
    [](const testing::TestParamInfo<ReportFaultCase>& info) { return info.param.label; });

}  // namespace
}  // namespace colvane
