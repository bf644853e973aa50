// colvane-cli end to end: the built program on temporary folders.
#include <gtest/gtest.h>

#include <cstdlib>

#include "testing/pbl_test_library.h"
#include "testing/test_folder.h"

namespace colvane {
namespace {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs colvane-cli with `arguments` (already quoted for the shell).
Result RunCli(const std::string& arguments) {
  TestFolder capture;
  std::string command = std::string("\"") + COLVANE_CLI_PATH + "\" " + arguments + " >\"" +
                        (capture.path() / "out").string() + "\" 2>\"" +
                        (capture.path() / "err").string() + "\"";
#ifdef _WIN32
  // cmd.exe drops the first and the last quote of a line that starts with one.
  command = "\"" + command + "\"";
#endif
  Result result;
  int raw = std::system(command.c_str());
#ifdef _WIN32
  result.status = raw;
#else
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
  result.out = capture.Read("out");
  result.err = capture.Read("err");
#ifdef _WIN32
  // The console streams are text streams there: each line ends in CR LF.
  for (std::string* text : {&result.out, &result.err}) {
    for (size_t at; (at = text->find("\r\n")) != std::string::npos;) text->erase(at, 1);
  }
#endif
  return result;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

constexpr std::string_view kSkipped = "$PBExportHeader$d_plain.srd\r\nrelease 10;\r\n";

TEST(ColvaneCli, VersionAndUsage) {
  Result version = RunCli("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "colvane v2.4\n");

  Result help = RunCli("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--no-copy"), std::string::npos);

  EXPECT_EQ(RunCli("").status, 2);
  EXPECT_EQ(RunCli("--bogus x").status, 2);
  EXPECT_EQ(RunCli("a b").status, 2);
  for (const char* jobs : {"--jobs 0", "--jobs 65", "--jobs x", "--jobs"}) {
    EXPECT_EQ(RunCli(std::string(jobs) + " .").status, 2) << jobs;
  }
}

TEST(ColvaneCli, JobsChangeNothingThatTheUserSees) {
  TestFolder folder;
  folder.Write("a.srd", kSkipped);
  folder.Write("b.srd", "$PBExportHeader$d_b.srd\r\ntable(column=(name=id dbname=\"t.id\" ))\r\n");
  folder.Write("c.srd", "$PBExportHeader$d_c.srd\r\ntable(column=(name=id dbname=\"t.id\"\r\n");
  Result one = RunCli("--jobs 1 " + Quoted(folder.text()));
  ASSERT_EQ(one.status, 0) << one.err;
  const std::string ex_cols = folder.Read("ex_cols.txt");
  EXPECT_EQ(ex_cols, "d_b\r\n\tid\r\n\t\r\n\r\n");
  for (const char* jobs : {"--jobs 2", "--jobs 8"}) {
    Result many = RunCli(std::string(jobs) + " " + Quoted(folder.text()));
    EXPECT_EQ(many.status, 0) << jobs;
    EXPECT_EQ(many.out, one.out) << jobs;
    EXPECT_EQ(many.err, one.err) << jobs;
    EXPECT_EQ(folder.Read("ex_cols.txt"), ex_cols) << jobs;
    EXPECT_EQ(folder.Read("Error_files/c.srd"), folder.Read("c.srd")) << jobs;
  }
}

TEST(ColvaneCli, CompletedRunWritesTheReportsAndSaysSo) {
  TestFolder folder;
  folder.Write("a.srd", kSkipped);
  Result result = RunCli(Quoted("  " + folder.text() + "  "));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "Complete: Extraction process complete. Verify ex_cols.txt file in the folder\n"
            "1 file read: 0 listed, 1 not a table DataWindow\n");
  EXPECT_EQ(result.err, "") << "no progress line when stderr is not a terminal";
  EXPECT_EQ(folder.Read("ex_cols.txt"), "\r\n");
  EXPECT_TRUE(folder.Exists("FilesProcessed.txt"));

  Result quiet = RunCli("--quiet --no-copy " + Quoted(folder.text()));
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
}

// A folder of one library: the run reads its DataWindows only when asked, and
// the export writes its sources beside nothing else.
TEST(ColvaneCli, LibrariesAreReadAndExportedOnRequest) {
  TestLibraryBuilder builder(PblFormat::kAnsi);
  builder.AddEntry("d_a.srd", "", "release 9;\r\ntable(column=(name=id dbname=\"t.id\" ))\r\n");
  builder.AddEntry("../d_out.srd", "", "x");
  TestFolder folder;
  folder.Write("app.pbl", builder.Build().bytes);

  EXPECT_EQ(RunCli("--quiet " + Quoted(folder.text())).status, 1) << "no .srd file";
  Result run = RunCli("--quiet --libraries " + Quoted(folder.text()));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(folder.Read("FilesProcessed.txt").starts_with((std::filesystem::path("app.pbl") / "d_a.srd").string() +
                                                             "\td_a\r\n"));

  TestFolder out;
  Result exported = RunCli("--export-sources " + Quoted(out.text()) + " " +
                           Quoted((folder.path() / "app.pbl").string()));
  EXPECT_EQ(exported.status, 4) << "one entry refused";
  EXPECT_EQ(exported.out, "1 source files exported\n");
  EXPECT_NE(exported.err.find("Could not export ../d_out.srd of "), std::string::npos) << exported.err;
  EXPECT_EQ(out.Read(std::filesystem::path("app.pbl.src") / "d_a.srd"),
            "$PBExportHeader$d_a.srd\r\nrelease 9;\r\ntable(column=(name=id dbname=\"t.id\" ))\r\n");
  EXPECT_FALSE(out.Exists("d_out.srd"));
}

TEST(ColvaneCli, RefusedRunsExitWithOne) {
  TestFolder folder;
  Result empty = RunCli("--quiet " + Quoted(folder.text()));
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.err, "colvane-cli: error: There are no .srd files in the specified folder\n");

  std::string missing = (folder.path() / "missing").string();
  Result gone = RunCli(Quoted(missing));
  EXPECT_EQ(gone.status, 1);
  EXPECT_EQ(gone.err, "colvane-cli: error:  The folder " + missing + " does not exist\n");
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(ColvaneCli, ReportsThatCannotBeWrittenExitWithThree) {
  TestFolder folder;
  folder.Write("a.srd", kSkipped);
  // A folder where the report should go: the rename over it fails.
  std::filesystem::create_directory(folder.path() / "ex_cols.txt");
  folder.Write("ex_cols.txt/keep", "x");
  Result result = RunCli(Quoted(folder.text()));
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.out, "");
  std::string prefix =
      "colvane-cli: error: Could not write " + (folder.path() / "ex_cols.txt").string() + ": ";
  EXPECT_EQ(result.err.rfind(prefix, 0), 0u) << result.err;
  EXPECT_EQ(folder.Read("ex_cols.txt/keep"), "x");
}

}  // namespace
}  // namespace colvane
