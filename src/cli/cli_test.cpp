// colvane-cli end to end: the built program on temporary folders.
#include <gtest/gtest.h>

#include <cstdlib>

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
  EXPECT_EQ(version.out, "colvane-cli v2.4\n");

  Result help = RunCli("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--no-copy"), std::string::npos);

  struct Case {
    const char* arguments;
    const char* first_line;
  } cases[] = {
      {"", "FOLDER is required"},
      {"--quiet", "FOLDER is required"},
      // An unknown option is named, before the folder that is missing too.
      {"--bogus", "unknown option --bogus"},
      {"-v", "unknown option -v"},
      {"-V x", "unknown option -V"},
      {"--bogus x", "unknown option --bogus"},
      {"a b", "The following argument was not expected: b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    Result usage = RunCli(c.arguments);
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.out, "");
    EXPECT_EQ(usage.err, std::string("colvane-cli: error: ") + c.first_line +
                             "\nRun with --help for more information.\n");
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

TEST(ColvaneCli, RefusedRunsExitWithOne) {
  TestFolder folder;
  Result empty = RunCli("--quiet " + Quoted(folder.text()));
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.err, "colvane-cli: error: There are no .srd files in the specified folder\n");

  std::string missing = (folder.path() / "missing").string();
  Result gone = RunCli(Quoted(missing));
  EXPECT_EQ(gone.status, 1);
  EXPECT_EQ(gone.err, "colvane-cli: error: The folder " + missing + " does not exist\n");
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

  const std::string file = folder.Write("d_a.srd", kSkipped).string();
  Result not_folder = RunCli(Quoted(file));
  EXPECT_EQ(not_folder.status, 1);
  EXPECT_EQ(not_folder.err, "colvane-cli: error: " + file + " is a file, not a folder\n");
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
