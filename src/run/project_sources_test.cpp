// Runs over projects: each library once in the order the projects name them,
// files and folders alike, the names that two libraries of one project share,
// and the libraries that are missing.
#include "run/project_sources.h"

#include <gtest/gtest.h>

#include "platform/path_text.h"
#include "present/viewed_run.h"
#include "run/folder_run.h"
#include "testing/memory_file_services.h"
#include "testing/pbl_test_library.h"
#include "testing/recording_view.h"

namespace colvane {
namespace {

// `columns` goes in as it stands between `table(` and the closing parenthesis, so the caller
// decides whether the parentheses balance.
std::string Export(std::string_view columns) {
  return "release 19;\ntable(" + std::string(columns) + ")\n";
}

// Gives the bytes of an ANSI library with a single entry, so that a .pbl file in memory can stand
// beside a .pbl folder.
std::string LibraryOf(std::string_view entry, std::string_view columns) {
  TestLibraryBuilder builder(PblFormat::kAnsi);
  builder.AddEntry(entry, "", Export(columns));
  return builder.Build().bytes;
}

struct ProjectRun {
  MemoryFileServices files;
  RecordingView view;
  RunResult result;

  ProjectRun() {
    // b.pbl is a folder despite its ending, while a.pbl below is a library file, so runs meet both
    // kinds. Each holds a d_x, told apart by its column: from_a or from_b.
    for (const char* folder : {"/w", "/w/libs", "/w/libs/b.pbl"}) files.AddFolder(folder);
    files.AddFile("/w/a.pbl", LibraryOf("d_x.srd", "column=(name=from_a dbname=\"t.a\" )"));
    files.AddFile("/w/libs/b.pbl/d_x.srd", Export("column=(name=from_b dbname=\"t.b\" )"));
    files.AddFile("/w/libs/b.pbl/d_y.srd", Export("column=(name=y dbname=\"t.y\" )"));
    // The parenthesis of `table(` stays open, as the only closing one belongs to `column=(`. No
    // table block can be cut out, so this source fails instead of being listed.
    files.AddFile("/w/libs/b.pbl/d_bad.srd",
                  "release 19;\ntable(column=(name=z dbname=\"t.z\" )\n");
    files.AddFile("/w/libs/b.pbl/w_main.srw", "forward\n");
  }
  // A test adds its further files before this call; afterwards `result`, `view` and `files` hold
  // what the run left to check.
  void Start(std::vector<ProjectLibraries> projects) {
    RunOptions options{"/w", true};
    options.projects = std::move(projects);
    result = StartViewedRun(options, files, view);
  }
};

TEST(ProjectRun, EachLibraryOnceInTheOrderTheProjectsNameThemAndAMissingOneWarnedAbout) {
  ProjectRun run;
  // The order of first naming is libs/b.pbl, a.pbl, missing.pbl. Project two's own order does not
  // change the reading, only which d_x it uses.
  run.Start({{"one", {"libs/b.pbl", "a.pbl"}}, {"two", {"a.pbl", "missing.pbl", "libs/b.pbl"}}});
  ASSERT_EQ(run.result.outcome, RunOutcome::Completed);
  // Only the start is compared, because the totals after the empty line hold clock times.
  EXPECT_TRUE(run.files.Read("/w/FilesProcessed.txt")
                  .starts_with("libs/b.pbl/d_x.srd\td_x\r\nlibs/b.pbl/d_y.srd\td_y\r\n"
                               "a.pbl/d_x.srd\td_x\r\n\r\n"));
  EXPECT_EQ(run.files.Read("/w/ex_cols.txt"),
            "d_x\r\n\tfrom_b\r\n\t\r\nd_y\r\n\ty\r\n\t\r\nd_x\r\n\tfrom_a\r\n\t\r\n\r\n");
  EXPECT_EQ(run.files.Read("/w/Error_files/libs/b.pbl/d_bad.srd"),
            "release 19;\ntable(column=(name=z dbname=\"t.z\" )\n");
  EXPECT_EQ(run.result.totals.missing, 1);
  const std::string a = MessageText("a.pbl/d_x.srd"), b = MessageText("libs/b.pbl/d_x.srd");
  // Each project uses the first of its own search order, whatever the order of reading.
  EXPECT_EQ(run.view.warnings,
            (std::vector<std::string>{"The library " + MessageText("/w/missing.pbl") +
                                          " of the project two does not exist",
                                      "The DataWindow d_x is in both " + a + " and " + b +
                                          "; the project two uses the one in " + a,
                                      "The DataWindow d_x is in both " + b + " and " + a +
                                          "; the project one uses the one in " + b}));
}

// A name in three libraries is one warning naming each once; projects that
// search them in the same order share it.
TEST(ProjectRun, ANameInSeveralLibrariesIsOneWarningForTheProjectsThatSeeItSo) {
  ProjectRun run;
  run.files.AddFile("/w/c.pbl", LibraryOf("d_x.srd", "column=(name=from_c dbname=\"t.c\" )"));
  // One and two search c, a, b alike and so share a warning. Three names only a and c, the other
  // way round, and gets its own with two places.
  run.Start({{"one", {"c.pbl", "a.pbl", "libs/b.pbl"}},
             {"two", {"c.pbl", "a.pbl", "libs/b.pbl"}},
             {"three", {"a.pbl", "c.pbl"}}});
  ASSERT_EQ(run.result.outcome, RunOutcome::Completed);
  const std::string a = MessageText("a.pbl/d_x.srd"), b = MessageText("libs/b.pbl/d_x.srd"),
                    c = MessageText("c.pbl/d_x.srd");
  EXPECT_EQ(run.view.warnings,
            (std::vector<std::string>{"The DataWindow d_x is in both " + a + " and " + c +
                                          "; the project three uses the one in " + a,
                                      "The DataWindow d_x is in " + c + ", " + a + " and " + b +
                                          "; the projects one and two use the one in " + c}));
}

TEST(ProjectRun, NamesInLibrariesOfDifferentProjectsAreNoDuplicates) {
  ProjectRun run;
  run.Start({{"one", {"a.pbl"}}, {"two", {"libs/b.pbl"}}});
  ASSERT_EQ(run.result.outcome, RunOutcome::Completed);
  // These are d_x from a.pbl and d_x and d_y from libs/b.pbl; d_bad.srd fails and w_main.srw is
  // not listed. Both d_x count, since no project names both libraries.
  EXPECT_EQ(run.result.totals.listed, 3);
  EXPECT_EQ(run.view.warnings, std::vector<std::string>{});
}

}  // namespace
}  // namespace colvane
