// Every file-system failure a run can meet, injected through FaultyFileServices
// into a run over a real folder: the run goes on where it can, the user is told
// which file and why, earlier reports stay whole when new ones cannot be
// written, and no source file changes; with 1, 2 and 8 workers alike.
#include <gtest/gtest.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// windows.h makes CopyFile a macro; FileOp::CopyFile is meant here.
#undef CopyFile

#include "platform/windows_paths.h"
#endif

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <tuple>

#include "platform/disk_file_services.h"
#include "present/run_messages.h"
#include "present/viewed_run.h"
#include "reports/details_writer.h"
#include "reports/reports.h"
#include "run/folder_run.h"
#include "testing/faulty_file_services.h"
#include "testing/folder_checksums.h"
#include "testing/recording_view.h"
#include "testing/run_record.h"
#include "testing/test_folder.h"

namespace colvane {
namespace {

namespace fs = std::filesystem;

// Two sources with table blocks, and one whose block never closes (it fails
// and is copied into Error_files).
constexpr std::string_view kSourceA =
    "$PBExportHeader$d_a.srd\r\nrelease 10;\r\ndatawindow(units=0 )\r\n"
    "table(column=(type=char(10) updatewhereclause=yes name=a_one dbname=\"t.a_one\" )\r\n"
    " column=(type=long updatewhereclause=yes name=a_two dbname=\"t.a_two\" )\r\n"
    " retrieve=\"SELECT a_one, a_two FROM t\" )\r\n";
constexpr std::string_view kSourceB =
    "$PBExportHeader$d_b.srd\r\nrelease 10;\r\n"
    "table(column=(type=long name=b_one dbname=\"u.b_one\" )\r\n"
    " retrieve=\"SELECT b_one FROM u\" )\r\n";
constexpr std::string_view kSourceC =
    "$PBExportHeader$d_c.srd\r\nrelease 10;\r\n"
    "table(column=(type=long name=c_one dbname=\"v.c_one\" )\r\n";

constexpr std::string_view kEarlierExCols = "d_old\r\n\told_column\r\n\t\r\n\r\n";
constexpr std::string_view kEarlierProcessed =
    "old.srd\td_old\r\n\r\nTotal Files processed: 1\r\nStart Time: then\r\nEnd Time: then\r\n"
    "Total Seconds: 0\r\n";

enum class Reports {
  New,      // both reports replaced by this run's
  Earlier,  // both left exactly as the earlier run wrote them
  // the second rename failed after the first succeeded, on a file system
  // where the earlier ex_cols.txt could not be kept under a second name
  NewExColsEarlierProcessed,
};

struct FaultCase {
  const char* name = "";
  std::vector<Fault> faults = {};
  bool b_disappears = false;  // b.srd is removed between the listing and its turn
  bool error_files_is_a_file = false;
  RunOutcome outcome = RunOutcome::Completed;
  // The warning the user sees: the file it names and the reason; empty for none.
  std::string warned_file = {};
  std::string warned_reason = {};
  // The error the user sees: the report it names and the reason; empty for none.
  std::string failed_report = {};
  std::string failed_reason = {};
  bool b_listed = true;  // b.srd's columns reach the new reports
  bool c_copied = true;  // Error_files holds a copy of c.srd
  Reports reports = Reports::New;
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) { return out << c.name; }

// A case's folder, set up and run with `jobs` workers.
struct FaultRun {
  std::unique_ptr<TestFolder> folder = std::make_unique<TestFolder>();
  std::map<std::string, std::uint64_t> sums_before;
  RecordingView view;
  RunOutcome outcome = RunOutcome::Refused;
  RunTotals totals;
};

std::unique_ptr<FaultRun> RunFaultCase(const FaultCase& c, int jobs) {
  auto run = std::make_unique<FaultRun>();
  const TestFolder& folder = *run->folder;
  folder.Write("a.srd", kSourceA);
  folder.Write("b.srd", kSourceB);
  folder.Write("c.srd", kSourceC);
  folder.Write("notes.txt", "not a source\r\n");
  if (c.error_files_is_a_file) folder.Write("Error_files", "an ordinary file\r\n");
  folder.Write(kExColsName, kEarlierExCols);
  folder.Write(kFilesProcessedName, kEarlierProcessed);
  run->sums_before = NonReportChecksums(folder.path());

  DiskFileServices disk;
  FaultyFileServices files(disk);
  for (const Fault& fault : c.faults) files.Add(fault);
  if (c.b_disappears) {
    files.before_read = [](const Path& path) {
      if (path.filename() == "b.srd") fs::remove(path);
    };
  }
  const RunResult result = StartViewedRun({folder.path(), true, jobs}, files, run->view);
  run->outcome = result.outcome;
  run->totals = result.totals;
  return run;
}

class RunFaults : public ::testing::TestWithParam<std::tuple<FaultCase, int>> {};

TEST_P(RunFaults, RunGoesOnTellsTheUserAndLosesNothing) {
  const auto& [c, jobs] = GetParam();
  const std::unique_ptr<FaultRun> run = RunFaultCase(c, jobs);
  const TestFolder& folder = *run->folder;
  const RecordingView& view = run->view;
  const RunOutcome outcome = run->outcome;
  const auto& sums_before = run->sums_before;
  if (jobs != 1) {
    // Side by side, the run shows, writes and copies what it does one file at a time.
    const std::unique_ptr<FaultRun> sequential = RunFaultCase(c, 1);
    ExpectSameRun(RecordRun(sequential->folder->path(), sequential->outcome, sequential->view),
                  RecordRun(folder.path(), outcome, view));
  }

  // The run went through every listed file, and its totals say which were
  // not handled (what colvane-cli's exit status tells).
  EXPECT_EQ(outcome, c.outcome);
  EXPECT_EQ(view.counts, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(run->totals.unreadable, c.b_listed ? 0 : 1);
  EXPECT_EQ(run->totals.not_copied, c.c_copied ? 0 : 1);

  // What the user was told.
  if (c.warned_file.empty()) {
    EXPECT_TRUE(view.warnings.empty()) << view.warnings.front();
  } else {
    ASSERT_EQ(view.warnings.size(), 1u);
    const std::string& warning = view.warnings[0];
    const std::string path = (folder.path() / c.warned_file).string();
    if (c.warned_file == "b.srd") {
      EXPECT_EQ(warning, "Could not read " + path + ": " + c.warned_reason);
    } else {
      EXPECT_NE(warning.find(path), std::string::npos) << warning;
      EXPECT_NE(warning.find(c.warned_reason), std::string::npos) << warning;
    }
  }
  if (c.failed_report.empty()) {
    EXPECT_TRUE(view.errors.empty()) << view.errors.front();
    ASSERT_EQ(view.infos.size(), 1u);
    EXPECT_TRUE(view.infos[0].first.starts_with(std::string(kCompleteMessage) + "\n3 files read: "))
        << view.infos[0].first;
  } else {
    std::string reason = c.failed_reason;
    if (size_t at = reason.find("EX_COLS"); at != std::string::npos) {
      reason.replace(at, 7, (folder.path() / kExColsName).string());
    }
    EXPECT_EQ(view.errors,
              std::vector<std::string>{"Could not write " +
                                       (folder.path() / c.failed_report).string() + ": " + reason});
    EXPECT_TRUE(view.infos.empty()) << "a failed write is never announced as complete";
  }

  // The reports: this run's, or the earlier ones byte for byte.
  std::string new_ex_cols = "d_a\r\n\ta_one\r\n\ta_two\r\n\t\r\n";
  std::string new_processed = "a.srd\td_a\r\n";
  if (c.b_listed) {
    new_ex_cols += "d_b\r\n\tb_one\r\n\t\r\n";
    new_processed += "b.srd\td_b\r\n";
  }
  new_ex_cols += "\r\n";
  new_processed +=
      "\r\nTotal Files processed: " + std::to_string(c.b_listed ? 2 : 1) + "\r\nStart Time: ";
  const std::string ex_cols = folder.Read(kExColsName);
  const std::string processed = folder.Read(kFilesProcessedName);
  if (c.reports == Reports::Earlier) {
    EXPECT_EQ(ex_cols, kEarlierExCols);
  } else {
    EXPECT_EQ(ex_cols, new_ex_cols);
  }
  if (c.reports == Reports::New) {
    EXPECT_TRUE(processed.starts_with(new_processed)) << processed;
  } else {
    EXPECT_EQ(processed, kEarlierProcessed);
  }

  // Nothing else was written: no temporary is left, and every other file is
  // as it was (b.srd gone only where the case removed it).
  auto sums_expected = sums_before;
  if (c.b_disappears) sums_expected.erase("b.srd");
  EXPECT_EQ(NonReportChecksums(folder.path()), sums_expected);
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name[0] != '.' || name == kFolderLockName) << entry.path();
  }

  // Only the failed file is copied, byte for byte.
  const Path copies = folder.path() / "Error_files";
  if (c.c_copied) {
    EXPECT_EQ(folder.Read("Error_files/c.srd"), kSourceC);
    EXPECT_EQ(std::distance(fs::directory_iterator(copies), fs::directory_iterator()), 1);
  } else if (fs::is_directory(copies)) {
    EXPECT_TRUE(fs::is_empty(copies));
  }
}

// The folder renamed away and another put in its place mid-run: the files
// not yet read are gone, and the totals say so although the run completes.
// On Windows the run holds its folder without sharing its deletion, so the
// rename is refused and every file is read.
TEST(RunFaultsMidRun, AFolderSwappedMidRunCountsWhatCouldNotBeRead) {
  TestFolder parent;
  const Path folder = parent.path() / "work";
  fs::create_directory(folder);
  for (const char* name : {"a.srd", "b.srd", "c.srd"}) {
    std::ofstream(folder / name, std::ios::binary) << kSourceB;
  }
  DiskFileServices disk;
  FaultyFileServices files(disk);
  std::error_code refused;
  files.before_read = [&](const Path& path) {
    if (path.filename() != "b.srd") return;
    fs::rename(folder, parent.path() / "moved", refused);
    if (!refused) fs::create_directory(folder);
  };
  RecordingView view;
  // One file after another, so that the swap comes between b.srd and c.srd.
  const RunResult result = StartViewedRun({folder, true, 1}, files, view);
  EXPECT_EQ(result.outcome, RunOutcome::Completed);
  EXPECT_EQ(result.totals.seen, 3);
#ifdef _WIN32
  EXPECT_TRUE(refused) << "the folder was renamed away while the run held it";
  EXPECT_EQ(result.totals.listed, 3);
  EXPECT_TRUE(view.warnings.empty()) << view.warnings.front();
#else
  ASSERT_FALSE(refused) << refused.message();
  EXPECT_EQ(result.totals.listed, 1);
  EXPECT_EQ(result.totals.unreadable, 2);
  EXPECT_EQ(view.warnings.size(), 2u);
  ASSERT_EQ(view.infos.size(), 1u);
  EXPECT_TRUE(view.infos[0].first.ends_with("3 files read: 1 listed, 2 could not be read"))
      << view.infos[0].first;
#endif
}

// The folder is checked, then opened for the run's writes: one that cannot be
// opened refuses the run with the reason, before anything is read or written.
TEST(RunFaultsMidRun, AFolderThatCannotBeOpenedForWritingRefusesTheRun) {
  TestFolder folder;
  folder.Write("a.srd", kSourceA);
  DiskFileServices disk;
  FaultyFileServices files(disk);
  files.Add({FileOp::OpenFolder, "", "Permission denied"});
  RecordingView view;
  const RunResult result = StartViewedRun({folder.path(), true, 1}, files, view);
  EXPECT_EQ(result.outcome, RunOutcome::Refused);
  EXPECT_EQ(view.errors, std::vector<std::string>{"Could not open the folder " +
                                                  folder.path().string() + ": Permission denied"});
  for (const auto& [op, path] : files.calls) {
    EXPECT_TRUE(op == FileOp::CheckFolder || op == FileOp::OpenFolder) << path;
  }
  EXPECT_FALSE(folder.Exists(kExColsName));
}

// A subfolder whose files cannot be listed is named with the reason and
// counted, so that the run's outcome says that not everything was handled.
TEST(RunFaultsMidRun, ASubfolderThatCannotBeListedIsCounted) {
  TestFolder folder;
  folder.Write("a.srd", kSourceA);
  fs::create_directory(folder.path() / "sub");
  folder.Write("sub/b.srd", kSourceB);
  DiskFileServices disk;
  FaultyFileServices files(disk);
  files.Add({FileOp::ListMatchingNames, "sub", "Permission denied"});
  RecordingView view;
  RunOptions options{folder.path(), true, 1};
  options.subfolders = true;
  const RunResult result = StartViewedRun(options, files, view);
  EXPECT_EQ(result.outcome, RunOutcome::Completed);
  EXPECT_EQ(result.totals.unlisted, 1);
  EXPECT_EQ(view.warnings,
            std::vector<std::string>{"Could not list every file of " +
                                     (folder.path() / "sub").string() + ": Permission denied"});
}

// Memory that runs out anywhere in a run, in the listing, a copy or the
// reports' writing: the run fails and says so, its temporaries are gone and the
// earlier reports are as they were.
TEST(RunFaultsMidRun, MemoryRunningOutAnywhereFailsTheRunAndLeavesNothing) {
  struct Case {
    Fault fault;
    std::string error;  // "" for the run's own message
  };
  const Case cases[] = {
      {{.op = FileOp::ListMatchingNames, .name_part = "", .out_of_memory = true}, ""},
      {{.op = FileOp::CopyFile, .name_part = "c.srd", .out_of_memory = true}, ""},
      {{.op = FileOp::OpenReportFile, .name_part = "FilesProcessed", .out_of_memory = true}, ""},
      {{.op = FileOp::WriteReportLine, .name_part = "FilesProcessed", .out_of_memory = true}, ""},
      // On the details report's own writer thread: that report's failure.
      {{.op = FileOp::WriteReportLine, .name_part = "ex_cols.csv", .out_of_memory = true},
       "Could not write EX_COLS_CSV: not enough memory"},
  };
  for (const Case& c : cases) {
    const Fault& fault = c.fault;
    SCOPED_TRACE(static_cast<int>(fault.op));
    TestFolder folder;
    folder.Write("a.srd", kSourceA);
    folder.Write("c.srd", kSourceC);
    folder.Write(kExColsName, kEarlierExCols);
    folder.Write(kFilesProcessedName, kEarlierProcessed);
    DiskFileServices disk;
    FaultyFileServices files(disk);
    files.Add(fault);
    DetailsWriter details(true, true);
    RecordingView view;
    const RunResult result = StartViewedRun({folder.path(), true, 2}, files, view, {&details});
    EXPECT_EQ(result.outcome, RunOutcome::ReportsFailed);
    std::string error = c.error.empty() ? std::string(kOutOfMemoryMessage) : c.error;
    if (const size_t at = error.find("EX_COLS_CSV"); at != std::string::npos) {
      error.replace(at, 11, (folder.path() / "ex_cols.csv").string());
    }
    EXPECT_EQ(view.errors, std::vector<std::string>{error});
    EXPECT_EQ(folder.Read(kExColsName), kEarlierExCols);
    EXPECT_EQ(folder.Read(kFilesProcessedName), kEarlierProcessed);
    EXPECT_FALSE(folder.Exists("ex_cols.csv"));
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name[0] != '.' || name == kFolderLockName) << entry.path();
    }
  }
}

#ifndef _WIN32
// Someone with write access to the folder swaps a finished report temporary
// for a link to another user's private file between its writing and its
// rename: the run fails with the reason, the private file keeps its bits, and
// no report becomes a link. A failed source that is private has a private copy.
TEST(RunFaultsMidRun, ATemporarySwappedForALinkIsNeverRenamedNorItsTargetChanged) {
  TestFolder folder;
  TestFolder elsewhere;
  const Path secret = elsewhere.Write("secret.txt", "private");
  fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
  folder.Write("a.srd", kSourceA);
  const Path failing = folder.Write("c.srd", kSourceC);
  fs::permissions(failing, fs::perms::owner_read | fs::perms::owner_write);
  folder.Write(kExColsName, kEarlierExCols);
  fs::permissions(folder.path() / kExColsName, fs::perms::all);
  DiskFileServices disk;
  FaultyFileServices files(disk);
  files.before_rename = [&](const Path& from, const Path& to) {
    if (to.filename() != kExColsName) return;
    fs::remove(from);
    fs::create_symlink(secret, from);
  };
  RecordingView view;
  const RunResult result = StartViewedRun({folder.path(), true, 1}, files, view);
  EXPECT_EQ(result.outcome, RunOutcome::ReportsFailed);
#ifdef __linux__
  // The temporary has no name until its rename: the link takes the name first.
  const std::string refused = "File exists";
#else
  const std::string refused = "Too many levels of symbolic links";
#endif
  EXPECT_EQ(view.errors,
            std::vector<std::string>{"Could not write " + (folder.path() / kExColsName).string() +
                                     ": " + refused});
  EXPECT_EQ(fs::status(secret).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::symlink_status(folder.path() / kExColsName).type(), fs::file_type::regular);
  EXPECT_EQ(folder.Read(kExColsName), kEarlierExCols);
  EXPECT_EQ(folder.Read("Error_files/c.srd"), kSourceC);
  EXPECT_EQ(fs::status(folder.path() / "Error_files" / "c.srd").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}
#endif

const std::string kNoSpace = "No space left on device";
// The system's own words for the failures that the disk itself gives.
#ifdef _WIN32
const std::string kNotFound = WindowsErrorText(ERROR_FILE_NOT_FOUND);
const std::string kExists = WindowsErrorText(ERROR_ALREADY_EXISTS);
#else
const std::string kNotFound = "No such file or directory";
const std::string kExists = "File exists";
#endif

const FaultCase kFaultCases[] = {
    FaultCase{.name = "SourceCannotBeOpened",
              .faults = {{FileOp::ReadWholeFile, "b.srd", "Permission denied"}},
              .warned_file = "b.srd",
              .warned_reason = "Permission denied",
              .b_listed = false},
    FaultCase{.name = "SourceReadFailsHalfWay",
              .faults = {{FileOp::ReadWholeFile, "b.srd", "Input/output error", 40}},
              .warned_file = "b.srd",
              .warned_reason = "Input/output error",
              .b_listed = false},
    FaultCase{.name = "SourceDisappearsAfterTheListing",
              .b_disappears = true,
              .warned_file = "b.srd",
              .warned_reason = kNotFound,
              .b_listed = false},
    FaultCase{
        .name = "SourceAllocationFails",
        .faults = {{.op = FileOp::ReadWholeFile, .name_part = "b.srd", .out_of_memory = true}},
        .warned_file = "b.srd",
        .warned_reason = "not enough memory to read it",
        .b_listed = false},
    FaultCase{.name = "ErrorFolderCannotBeMade",
              .faults = {{FileOp::CreateFolder, "Error_files", "Permission denied"}},
              .warned_file = "c.srd",
              .warned_reason = "Permission denied",
              .c_copied = false},
    FaultCase{.name = "ErrorFolderCannotBeOpened",
              .faults = {{FileOp::OpenFolder, "Error_files", "Permission denied"}},
              .warned_file = "c.srd",
              .warned_reason = "Permission denied",
              .c_copied = false},
    FaultCase{.name = "ErrorFolderNameTakenByAFile",
              .error_files_is_a_file = true,
              .warned_file = "c.srd",
              .warned_reason = kExists,
              .c_copied = false},
    FaultCase{.name = "CopyFails",
              .faults = {{FileOp::CopyFile, "c.srd", kNoSpace}},
              .warned_file = "c.srd",
              .warned_reason = kNoSpace,
              .c_copied = false},
    FaultCase{.name = "ExColsCannotBeCreated",
              .faults = {{FileOp::OpenReportFile, "ex_cols", "Permission denied"}},
              .outcome = RunOutcome::ReportsFailed,
              .failed_report = "ex_cols.txt",
              .failed_reason = "Permission denied",
              .reports = Reports::Earlier},
    FaultCase{.name = "FilesProcessedCannotBeCreated",
              .faults = {{FileOp::OpenReportFile, "FilesProcessed", "Permission denied"}},
              .outcome = RunOutcome::ReportsFailed,
              .failed_report = "FilesProcessed.txt",
              .failed_reason = "Permission denied",
              .reports = Reports::Earlier},
    FaultCase{.name = "ExColsDiskFullHalfWay",
              .faults = {{FileOp::WriteReportLine, "ex_cols", kNoSpace, 12}},
              .outcome = RunOutcome::ReportsFailed,
              .failed_report = "ex_cols.txt",
              .failed_reason = kNoSpace,
              .reports = Reports::Earlier},
    FaultCase{.name = "FilesProcessedDiskFullHalfWay",
              .faults = {{FileOp::WriteReportLine, "FilesProcessed", kNoSpace, 30}},
              .outcome = RunOutcome::ReportsFailed,
              .failed_report = "FilesProcessed.txt",
              .failed_reason = kNoSpace,
              .reports = Reports::Earlier},
    FaultCase{.name = "FilesProcessedFlushFailsOnClose",
              .faults = {{FileOp::CloseReportFile, "FilesProcessed", kNoSpace}},
              .outcome = RunOutcome::ReportsFailed,
              .failed_report = "FilesProcessed.txt",
              .failed_reason = kNoSpace,
              .reports = Reports::Earlier},
    FaultCase{.name = "ExColsRenameFails",
              .faults = {{FileOp::RenameFile, "ex_cols.txt", "Device or resource busy"}},
              .outcome = RunOutcome::ReportsFailed,
              .failed_report = "ex_cols.txt",
              .failed_reason = "Device or resource busy",
              .reports = Reports::Earlier},
    // ex_cols.txt is renamed first; when the second rename fails, the
    // earlier one is put back: both reports are as they were.
    FaultCase{.name = "FilesProcessedRenameFails",
              .faults = {{FileOp::RenameFile, "FilesProcessed.txt", "Device or resource busy"}},
              .outcome = RunOutcome::ReportsFailed,
              .failed_report = "FilesProcessed.txt",
              .failed_reason = "Device or resource busy",
              .reports = Reports::Earlier},
    FaultCase{.name = "FilesProcessedRenameFailsWithoutSecondNames",
              .faults = {{FileOp::LinkFile, "ex_cols.txt", "Operation not permitted"},
                         {FileOp::RenameFile, "FilesProcessed.txt", "Device or resource busy"}},
              .outcome = RunOutcome::ReportsFailed,
              .failed_report = "FilesProcessed.txt",
              .failed_reason = "Device or resource busy; EX_COLS is this run's "
                               "(Operation not permitted)",
              .reports = Reports::NewExColsEarlierProcessed},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunFaults,
                         ::testing::Combine(::testing::ValuesIn(kFaultCases),
                                            ::testing::Values(1, 2, 8)),
                         [](const ::testing::TestParamInfo<std::tuple<FaultCase, int>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_Jobs" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace colvane
