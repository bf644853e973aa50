// colvane-cli end to end: the built program on temporary folders.
#include <gtest/gtest.h>

#include <cstdlib>

#include "testing/pseudo_terminal.h"
#include "testing/test_folder.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/path_text.h"
#include "platform/windows_paths.h"
#else
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace colvane {
namespace {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs colvane-cli with `arguments` (already quoted for the shell; UTF-8 on
// Windows), from the folder `in` when one is given.
Result RunCli(const std::string& arguments, const std::string& in = "") {
  TestFolder capture;
  std::string command = std::string("\"") + COLVANE_CLI_PATH + "\" " + arguments + " >\"" +
                        (capture.path() / "out").string() + "\" 2>\"" +
                        (capture.path() / "err").string() + "\"";
#ifdef _WIN32
  if (!in.empty()) command = "cd /d \"" + in + "\" && " + command;
  // cmd.exe drops the first and the last quote of a line that starts with one.
  command = "\"" + command + "\"";
#else
  if (!in.empty()) command = "cd \"" + in + "\" && " + command;
#endif
  Result result;
#ifdef _WIN32
  // The wide call, so that a name no code page holds reaches the program.
  int raw = _wsystem(WideFromUtf8(command).c_str());
  result.status = raw;
#else
  int raw = std::system(command.c_str());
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
// No "(" after the word table: the block cannot be cut out.
constexpr std::string_view kFailing =
    "$PBExportHeader$d_bad.srd\r\ntable column=(name=a dbname=\"t.a\" )\r\n";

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

#ifdef _WIN32
// Names as Windows users have them: in any script, typed with cmd's completion,
// and "/" for the help only.
TEST(ColvaneCliWindows, AFolderNamedInAnyScriptArrivesWhole) {
  TestFolder parent;
  const Path folder = parent.path() / L"\u03a9\u65e5 Donn\u00e9es";
  std::filesystem::create_directory(folder);
  const std::string folder_text = Utf8Text(folder.native());
  parent.Write(folder / L"d_\u03a9_bad.srd", kFailing);
  parent.Write(folder / "d_plain.srd", kSkipped);
  parent.Write(folder / "Error_files", "");  // so that the copy fails, with a warning

  Result result = RunCli(Quoted(folder_text));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(std::filesystem::exists(folder / "FilesProcessed.txt"));
  if (GetACP() == 1252) {
    // Redirected, the message is in the ANSI code page: "?" for what it lacks.
    const std::string ansi = parent.text() +
                             "\\?? Donn\xe9"
                             "es";
    EXPECT_EQ(result.err, "colvane-cli: warning: Could not copy " + ansi + "\\d_?_bad.srd into " +
                              ansi + "\\Error_files: the folder could not be made (" +
                              WindowsErrorText(ERROR_ALREADY_EXISTS) + ")\n");
  }

  // cmd's Tab completion: `"C:\my folder\"`, alone or before more arguments.
  for (const std::string& arguments :
       {Quoted(folder_text + "\\"), "--quiet " + Quoted(folder_text + "\\"),
        Quoted(folder_text + "\\") + " --quiet"}) {
    SCOPED_TRACE(arguments);
    std::filesystem::remove(folder / "FilesProcessed.txt");
    Result tabbed = RunCli(arguments);
    EXPECT_EQ(tabbed.status, 0) << tabbed.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "FilesProcessed.txt"));
  }
}

TEST(ColvaneCliWindows, ADriveAloneIsItsCurrentFolder) {
  TestFolder folder;
  folder.Write("d_plain.srd", kSkipped);
  const std::string drive = Utf8Text(folder.path().root_name().native());
  ASSERT_EQ(drive.size(), 2u) << drive;
  Result result = RunCli("--quiet " + drive, folder.text());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(folder.Exists("FilesProcessed.txt"));
}

TEST(ColvaneCliWindows, SlashQuestionMarkIsTheHelpAndOtherSlashesArePaths) {
  Result help = RunCli("/?");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--no-copy"), std::string::npos);
  for (const char* path : {"/quiet", "/help"}) {
    Result result = RunCli(path);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              std::string("colvane-cli: error: The folder \\") + (path + 1) + " does not exist\n");
  }
}
#else
// In a terminal of 40 columns, with a warning in the middle of the run: what
// stays on screen is what the same run writes to files, and nothing of the
// progress line.
TEST(ColvaneCliTerminal, ProgressLineLeavesNothingOnScreen) {
  TestFolder folder;
  folder.Write("a.srd", kFailing);
  folder.Write("b.srd", kSkipped);
  folder.Write("Error_files", "");
  Result redirected = RunCli(Quoted(folder.text()));
  ASSERT_EQ(redirected.status, 0) << redirected.err;
  ASSERT_NE(redirected.err.find("warning"), std::string::npos);

  struct winsize size {};
  size.ws_col = 40;
  size.ws_row = 24;
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, &size);
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execl(COLVANE_CLI_PATH, COLVANE_CLI_PATH, folder.text().c_str(), nullptr);
    ::_exit(127);
  }
  std::string shown;
  char chunk[4096];
  for (ssize_t got; (got = ::read(terminal, chunk, sizeof chunk)) > 0;) shown.append(chunk, got);
  int status = -1;
  ::waitpid(child, &status, 0);
  ::close(terminal);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_NE(shown.find("of 2 files"), std::string::npos) << "a progress line was drawn";
  std::string written;
  for (char c : redirected.err + redirected.out) {
    if (c == '\n') written += '\r';
    written += c;
  }
  EXPECT_EQ(ScreenLines(shown, 40), ScreenLines(written, 40)) << shown;
}
#endif

}  // namespace
}  // namespace colvane
