// Two runs on one folder at once, as two windows or a window and a script
// make them: each report is whole and from one of the runs, the failed file's
// copy is whole, and no temporary is left, however the two interleave.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/disk_file_services.h"
#include "run/folder_run.h"
#include "run/reports.h"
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
    if (name[0] == '.') names.push_back(entry.path().string());
  }
  return names;
}

// Lets two threads go at once. Not std::latch: in a standard library without
// futexes (MinGW's, under Wine) its wait can miss the wake-up and hang.
class StartGate {
 public:
  void ArriveAndWait() {
    std::unique_lock lock(mutex_);
    if (++arrived_ == 2) {
      open_.notify_all();
      return;
    }
    open_.wait(lock, [this] { return arrived_ == 2; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable open_;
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
    StartGate start;
    std::thread other([&] {
      start.ArriveAndWait();
      first = StartRun({folder.path(), true}, {first_files, first_view}).outcome;
    });
    start.ArriveAndWait();
    second = StartRun({folder.path(), true}, {disk, second_view}).outcome;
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

}  // namespace
}  // namespace colvane
