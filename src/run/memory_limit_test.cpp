// Runs under a limit on the address space, in a child process of their own:
// what the read-ahead holds stays within its budget plus the one source the
// run waits for, whatever the workers could read side by side, and memory
// that runs out is a file's failure or the run's error, never an abort.
#include <gtest/gtest.h>

#include <string>

#include "platform/disk_file_services.h"
#include "present/viewed_run.h"
#include "reports/details_writer.h"
#include "reports/reports.h"
#include "testing/pbl_test_library.h"
#include "testing/recording_view.h"
#include "testing/test_folder.h"

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#define COLVANE_MEMORY_LIMIT_TESTS 1
#endif

namespace colvane {
namespace {

namespace fs = std::filesystem;

#ifdef COLVANE_MEMORY_LIMIT_TESTS

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kSparseBytes = (std::uint64_t{1} << 30) - 1;
constexpr int kSparseFiles = 2;

// How a child's run went, as its exit status.
enum ChildStatus : int {
  kAsExpected = 0,
  kWrongOutcome = 10,
  kWrongTotals = 11,
  kTemporaryLeft = 12,
  kLimitNotSet = 13,
};

std::uint64_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// A library of `count` entries without data, fifty to a directory node,
// padded so that the file holds a block for each of them.
std::string LibraryOfEmptyEntries(size_t count) {
  TestLibraryBuilder builder(PblFormat::kAnsi);
  size_t node = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0 && i % 50 == 0) node = builder.AddNode(node, true);
    builder.AddEntry("d_empty" + std::to_string(i) + ".srd", "", "", node);
  }
  std::string bytes = builder.Build().bytes;
  bytes.resize(std::max(bytes.size(), (count + 8) * 512), '\0');
  return bytes;
}

// Two exports of a gibibyte less a byte, sparse, a library of thousands of
// empty entries, and one ordinary export.
void MakeHostileFolder(const TestFolder& folder) {
  for (int i = 0; i < kSparseFiles; ++i) {
    const Path path = folder.Write("huge" + std::to_string(i) + ".srd",
                                   "$PBExportHeader$d_huge" + std::to_string(i) + ".srd\r\n");
    fs::resize_file(path, kSparseBytes);
  }
  folder.Write("crafted.pbl", LibraryOfEmptyEntries(4000));
  folder.Write("ok.srd",
               "$PBExportHeader$d_ok.srd\r\ntable(column=(type=long name=a dbname=\"t.a\" ))");
}

bool TemporariesLeft(const Path& folder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.' && name != kFolderLockName) return true;
  }
  return false;
}

// Runs `folder` with 4 workers in a child process whose address space may
// grow by `headroom` bytes; returns the child's exit status, or -signal.
template <typename Check>
int RunInChild(const Path& folder, std::uint64_t headroom, Check check) {
  const pid_t child = ::fork();
  if (child == 0) {
    // One allocation arena for every thread, so that the limit measures what
    // the run holds rather than the room the allocator reserves per thread.
    ::mallopt(M_ARENA_MAX, 1);
    const std::uint64_t limit = AddressSpaceInUse() + headroom;
    const rlimit bound{limit, limit};
    if (::setrlimit(RLIMIT_AS, &bound) != 0) ::_exit(kLimitNotSet);
    int status = kAsExpected;
    {
      DiskFileServices files;
      DetailsWriter details(true, true);
      RecordingView view;
      // No copies: a huge failed export would be copied whole to the disk.
      RunOptions options{folder, false, 4};
      options.libraries = true;
      const RunResult result = StartViewedRun(options, files, view, {&details});
      status = check(result, view);
      if (status == kAsExpected && TemporariesLeft(folder)) status = kTemporaryLeft;
    }
    ::_exit(status);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1000;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// With room for one huge export and the read-ahead, but not for two: each is
// read in its turn, where the workers could have read both at once.
TEST(MemoryLimit, HugeExportsAreReadOneAtATimeWithinTheBudget) {
  TestFolder folder;
  MakeHostileFolder(folder);
  const int status = RunInChild(
      folder.path(), kSparseBytes + 600 * kMiB, [](const RunResult& r, const RecordingView&) {
        if (r.outcome != RunOutcome::Completed) return int{kWrongOutcome};
        // Every source read: the huge ones too, one after another.
        const bool totals = r.totals.unreadable == 0 && r.totals.listed == 1 &&
                            r.totals.seen == kSparseFiles + 1 + 4000;
        return int{totals ? kAsExpected : kWrongTotals};
      });
  EXPECT_EQ(status, kAsExpected);
  EXPECT_EQ(folder.Read(kExColsName).substr(0, 6), "d_ok\r\n");
}

// With less room than one of them takes: each is that file's failure, said
// so, and the run goes on and writes its reports.
TEST(MemoryLimit, AnExportThatDoesNotFitIsItsOwnFailure) {
  TestFolder folder;
  MakeHostileFolder(folder);
  const int status =
      RunInChild(folder.path(), 400 * kMiB, [](const RunResult& r, const RecordingView& view) {
        if (r.outcome != RunOutcome::Completed) return int{kWrongOutcome};
        size_t said = 0;
        for (const std::string& warning : view.warnings) {
          said += warning.ends_with(": not enough memory to read it") ? 1 : 0;
        }
        const bool totals = r.totals.unreadable == kSparseFiles && r.totals.listed == 1 &&
                            said == static_cast<size_t>(kSparseFiles);
        return int{totals ? kAsExpected : kWrongTotals};
      });
  EXPECT_EQ(status, kAsExpected);
  EXPECT_EQ(folder.Read(kExColsName).substr(0, 6), "d_ok\r\n");
}

#endif

}  // namespace
}  // namespace colvane
