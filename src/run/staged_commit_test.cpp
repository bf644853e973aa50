/*
 * Checks that a commit puts all of a run's reports in place or leaves the folder as it was. Each
 * test builds a StagedFolder in memory and hands its list to CommitStagedFiles, either directly or
 * through a wrapper that makes chosen renames fail. The outcome is then read from the memory
 * behind the wrapper, so injected faults cannot disturb the checks. Names ending in ".colvane-tmp"
 * are counted afterwards, which catches staged files and second names that were left behind.
 */
#include "run/staged_commit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/faulty_file_services.h"
#include "testing/memory_file_services.h"

namespace colvane {
namespace {

// The commit renames in this order, so a position here is also the number of reports already in
// place when that rename fails.
const std::vector<std::string> kReports{"ex_cols.txt", "FilesProcessed.txt", "ex_cols.csv",
                                        "ex_cols.json"};

// Four reports staged in /f, each "new NAME", beside "earlier NAME" when asked for.
struct StagedFolder {
  MemoryFileServices memory;
  std::vector<StagedFile> staged;

  explicit StagedFolder(bool earlier) {
    memory.AddFolder("/f");
    for (const std::string& report : kReports) {
      const Path destination = Path("/f") / report;
      const Path temporary = Path("/f") / ("." + report + ".staged.colvane-tmp");
      if (earlier) memory.AddFile(destination, "earlier " + report);
      memory.AddFile(temporary, "new " + report);
      // The path of the temporary comes first and that of the destination second, as the commit
      // takes them.
      staged.push_back({temporary, destination});
    }
  }
  // Counts the staged temporaries and also the second names that the commit gives to earlier
  // reports, since those carry the same ending.
  size_t Temporaries() const {
    size_t count = 0;
    for (const auto& [path, bytes] : memory.files) {
      if (path.filename().string().ends_with(".colvane-tmp")) ++count;
    }
    return count;
  }
};

TEST(CommitStagedFiles, PutsEveryReportInPlaceAndLeavesNoTemporary) {
  // With earlier reports the commit has second names to remove at the end; without them there is
  // nothing to link, and that must not count as a failure.
  for (const bool earlier : {true, false}) {
    StagedFolder folder(earlier);
    EXPECT_FALSE(CommitStagedFiles(folder.memory, "/f", folder.staged).has_value());
    for (const std::string& report : kReports) {
      EXPECT_EQ(folder.memory.Read(Path("/f") / report), "new " + report);
    }
    EXPECT_EQ(folder.Temporaries(), 0u);
  }
}

// Whichever rename fails, every report is as it was before the commit: the
// earlier one back, or none where there was none.
TEST(CommitStagedFiles, AFailedRenameLeavesEveryReportAsItWas) {
  for (const bool earlier : {true, false}) {
    // Failing at 0 leaves nothing to put back, while failing at 3 means undoing three renames.
    for (size_t failing = 0; failing < kReports.size(); ++failing) {
      SCOPED_TRACE(kReports[failing] + (earlier ? ", earlier reports" : ", none before"));
      StagedFolder folder(earlier);
      FaultyFileServices files(folder.memory);
      // The fault is matched against the destination of a rename. The failing report was never
      // renamed, so it is not put back either, and the fault strikes just once.
      files.Add({FileOp::RenameFile, kReports[failing], "Is a directory"});

      const std::optional<RunError> error = CommitStagedFiles(files, "/f", folder.staged);

      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->kind, RunErrorKind::ReportNotWritten);
      EXPECT_EQ(error->path, Path("/f") / kReports[failing]);
      EXPECT_EQ(error->reason, "Is a directory");
      EXPECT_TRUE(error->restore.empty());
      for (const std::string& report : kReports) {
        const Path path = Path("/f") / report;
        if (earlier) {
          EXPECT_EQ(folder.memory.Read(path), "earlier " + report);
        } else {
          EXPECT_EQ(folder.memory.files.count(path), 0u) << report;
        }
      }
      // This covers the temporaries of the failing report and of those after it, which were never
      // renamed and have to be removed.
      EXPECT_EQ(folder.Temporaries(), 0u);
    }
  }
}

// Fails the second rename to one name: the one that would put its earlier report back.
class FailingPutBack : public FaultyFileServices {
 public:
  FailingPutBack(FileServices& inner, std::string name) : FaultyFileServices(inner), name_(name) {}
  FileStatus RenameFile(const Path& from, const Path& to) override {
    // The name is tested first, so only renames to it are counted. The first puts the new report
    // in place, the second would bring the earlier one back.
    if (to.filename() == name_ && ++renames_ == 2) return FileStatus::Failed("Device busy");
    return FaultyFileServices::RenameFile(from, to);
  }

 private:
  std::string name_;
  int renames_ = 0;
};

// An earlier report that cannot be put back is kept under its second name,
// which the error names; the others are put back.
TEST(CommitStagedFiles, AnEarlierReportThatCannotBePutBackIsKeptAndNamed) {
  StagedFolder folder(true);
  FailingPutBack files(folder.memory, "FilesProcessed.txt");
  // The last report fails, so the other three are in place by then and are undone from the back:
  // ex_cols.csv, FilesProcessed.txt, ex_cols.txt.
  files.Add({FileOp::RenameFile, "ex_cols.json", "Is a directory"});

  const std::optional<RunError> error = CommitStagedFiles(files, "/f", folder.staged);

  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->path, Path("/f/ex_cols.json"));
  ASSERT_EQ(error->restore.size(), 1u);
  const RestoreProblem& problem = error->restore[0];
  EXPECT_EQ(problem.report, Path("/f/FilesProcessed.txt"));
  EXPECT_EQ(problem.reason, "Device busy");
  EXPECT_EQ(folder.memory.Read(problem.kept), "earlier FilesProcessed.txt");
  // The put-back failed, so the new report still stands under the real name while the earlier one
  // lives on under the second name.
  EXPECT_EQ(folder.memory.Read("/f/FilesProcessed.txt"), "new FilesProcessed.txt");
  // This one is undone after the failing put-back, which shows that the loop does not stop at a
  // problem.
  EXPECT_EQ(folder.memory.Read("/f/ex_cols.txt"), "earlier ex_cols.txt");
  EXPECT_EQ(folder.memory.Read("/f/ex_cols.csv"), "earlier ex_cols.csv");
  EXPECT_EQ(folder.Temporaries(), 1u) << "only the kept earlier report";
}

}  // namespace
}  // namespace colvane
