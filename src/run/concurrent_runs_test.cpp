// Runs on one folder at once, as two windows or a window and scripts make
// them: the reports are whole and all from one of the runs, the failed file's
// copy is whole, and no temporary is left, however the runs interleave.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/disk_file_services.h"
#include "present/viewed_run.h"
#include "reports/details_writer.h"
#include "reports/reports.h"
#include "run/folder_run.h"
#include "testing/faulty_file_services.h"
#include "testing/recording_view.h"
#include "testing/test_folder.h"

namespace colvane {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kA =
    "$PBExportHeader$d_a.srd\r\ntable(column=(type=long name=a_one dbname=\"t.a\" ))\r\n";
constexpr std::string_view kB =
    "$PBExportHeader$d_b.srd\r\ntable(column=(type=long name=b_one dbname=\"t.b\" ))\r\n";
constexpr std::string_view kD =
    "$PBExportHeader$d_d.srd\r\ntable(column=(type=long name=d_one dbname=\"t.d\" ))\r\n";
constexpr std::string_view kFailing =
    "$PBExportHeader$d_c.srd\r\ntable(column=(type=long name=c_one dbname=\"t.c\" )\r\n";

// FilesProcessed.txt of a run that listed `lines`: those, the empty line and
// the four totals lines, nothing cut and nothing more.
bool WholeFilesProcessed(const std::string& text, const std::string& lines, int listed) {
  const std::string head =
      lines + "\r\nTotal Files processed: " + std::to_string(listed) + "\r\nStart Time: ";
  if (!text.starts_with(head) || !text.ends_with("\r\n")) return false;
  const size_t seconds = text.find("\r\nTotal Seconds: ", head.size());
  return text.find("\r\nEnd Time: ", head.size()) != std::string::npos &&
         seconds != std::string::npos && text.find("\r\n", seconds + 2) == text.size() - 2;
}

std::vector<std::string> HiddenNames(const Path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.' && name != kFolderLockName) names.push_back(entry.path().string());
  }
  return names;
}

// Lets `count` threads go at once. Not std::latch: in a standard library
// without futexes (MinGW's, under Wine) its wait can miss the wake-up and hang.
class StartGate {
 public:
  explicit StartGate(int count) : count_(count) {}
  void ArriveAndWait() {
    std::unique_lock lock(mutex_);
    if (++arrived_ == count_) {
      open_.notify_all();
      return;
    }
    open_.wait(lock, [this] { return arrived_ == count_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable open_;
  int count_;
  int arrived_ = 0;
};

TEST(ConcurrentRuns, TwoRunsOnOneFolderLeaveWholeReportsFromOneRunEach) {
  TestFolder folder;
  folder.Write("a.srd", kA);
  folder.Write("b.srd", kB);
  folder.Write("c.srd", kFailing);
  // The two runs differ: the first cannot read b.srd, so a report mixed from
  // both, or cut, matches neither.
  const std::string first_cols = "d_a\r\n\ta_one\r\n\t\r\n\r\n";
  const std::string second_cols = "d_a\r\n\ta_one\r\n\t\r\nd_b\r\n\tb_one\r\n\t\r\n\r\n";
  const std::string first_lines = "a.srd\td_a\r\n";
  const std::string second_lines = "a.srd\td_a\r\nb.srd\td_b\r\n";

  constexpr int kRounds = 300;
  int first_seen = 0;
  int second_seen = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    DiskFileServices disk;
    FaultyFileServices first_files(disk);
    first_files.Add({FileOp::ReadWholeFile, "b.srd", "Permission denied"});
    RecordingView first_view;
    RecordingView second_view;
    RunOutcome first = RunOutcome::Refused;
    RunOutcome second = RunOutcome::Refused;
    StartGate start(2);
    std::thread other([&] {
      start.ArriveAndWait();
      first = StartViewedRun({folder.path(), true}, first_files, first_view).outcome;
    });
    start.ArriveAndWait();
    second = StartViewedRun({folder.path(), true}, disk, second_view).outcome;
    other.join();

    EXPECT_EQ(first, RunOutcome::Completed)
        << (first_view.errors.empty() ? "" : first_view.errors[0]);
    EXPECT_EQ(second, RunOutcome::Completed)
        << (second_view.errors.empty() ? "" : second_view.errors[0]);
    EXPECT_TRUE(second_view.warnings.empty()) << second_view.warnings.front();
    const std::string cols = folder.Read(kExColsName);
    const std::string processed = folder.Read(kFilesProcessedName);
    EXPECT_TRUE(cols == first_cols || cols == second_cols) << cols;
    EXPECT_TRUE(WholeFilesProcessed(processed, first_lines, 1) ||
                WholeFilesProcessed(processed, second_lines, 2))
        << processed;
    (cols == first_cols ? first_seen : second_seen) += 1;
    EXPECT_EQ(folder.Read("Error_files/c.srd"), kFailing);
    EXPECT_EQ(HiddenNames(folder.path()), std::vector<std::string>{});
    if (HasFailure()) break;
  }
  // Both runs' reports came out on top at some time, or the runs never met.
  RecordProperty("first_on_top", first_seen);
  RecordProperty("second_on_top", second_seen);
}

// Four runs on one folder at once, all four reports asked for. The runs
// differ in which of b.srd and d.srd they cannot read, so that each report
// tells which run wrote it: after every round all four come from one run.
TEST(ConcurrentRuns, FourRunsOnOneFolderLeaveOneRunsWholeSetOfReports) {
  TestFolder folder;
  folder.Write("a.srd", kA);
  folder.Write("b.srd", kB);
  folder.Write("c.srd", kFailing);
  folder.Write("d.srd", kD);
  struct Variant {
    bool b;
    bool d;
  };
  constexpr Variant kVariants[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  constexpr int kRuns = 4;
  auto cols_of = [](const Variant& v) {
    return std::string("d_a\r\n\ta_one\r\n\t\r\n") + (v.b ? "d_b\r\n\tb_one\r\n\t\r\n" : "") +
           (v.d ? "d_d\r\n\td_one\r\n\t\r\n" : "") + "\r\n";
  };
  auto lines_of = [](const Variant& v) {
    return std::string("a.srd\td_a\r\n") + (v.b ? "b.srd\td_b\r\n" : "") +
           (v.d ? "d.srd\td_d\r\n" : "");
  };

  constexpr int kRounds = 60;
  std::vector<int> on_top(kRuns, 0);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    DiskFileServices disk;
    std::vector<std::unique_ptr<FaultyFileServices>> files;
    std::vector<std::unique_ptr<DetailsWriter>> details;
    std::vector<RecordingView> views(kRuns);
    std::vector<RunOutcome> outcomes(kRuns, RunOutcome::Refused);
    for (const Variant& v : kVariants) {
      files.push_back(std::make_unique<FaultyFileServices>(disk));
      if (!v.b) files.back()->Add({FileOp::ReadWholeFile, "b.srd", "Permission denied"});
      if (!v.d) files.back()->Add({FileOp::ReadWholeFile, "d.srd", "Permission denied"});
      details.push_back(std::make_unique<DetailsWriter>(true, true));
    }
    StartGate start(kRuns);
    std::vector<std::thread> runs;
    for (int r = 0; r < kRuns; ++r) {
      runs.emplace_back([&, r] {
        start.ArriveAndWait();
        outcomes[r] =
            StartViewedRun({folder.path(), true}, *files[r], views[r], {details[r].get()}).outcome;
      });
    }
    for (std::thread& run : runs) run.join();
    for (int r = 0; r < kRuns; ++r) {
      EXPECT_EQ(outcomes[r], RunOutcome::Completed)
          << r << ": " << (views[r].errors.empty() ? "" : views[r].errors[0]);
    }

    const std::string cols = folder.Read(kExColsName);
    int writer = -1;
    for (int r = 0; r < kRuns; ++r) {
      if (cols == cols_of(kVariants[r])) writer = r;
    }
    ASSERT_GE(writer, 0) << cols;
    ++on_top[writer];
    const Variant& v = kVariants[writer];
    EXPECT_TRUE(
        WholeFilesProcessed(folder.Read(kFilesProcessedName), lines_of(v), 1 + int{v.b} + int{v.d}))
        << folder.Read(kFilesProcessedName);
    for (const char* report : {"ex_cols.csv", "ex_cols.json"}) {
      const std::string text = folder.Read(report);
      EXPECT_EQ(text.find("d_b") != std::string::npos, v.b) << report << " of another run";
      EXPECT_EQ(text.find("d_d") != std::string::npos, v.d) << report << " of another run";
      EXPECT_NE(text.find("d_a"), std::string::npos) << report;
    }
    EXPECT_EQ(folder.Read("Error_files/c.srd"), kFailing);
    EXPECT_EQ(HiddenNames(folder.path()), std::vector<std::string>{});
    if (HasFailure()) break;
  }
  for (int r = 0; r < kRuns; ++r) RecordProperty("run_" + std::to_string(r) + "_on_top", on_top[r]);
}

}  // namespace
}  // namespace colvane
