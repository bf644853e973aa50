// colvane-cli end to end: the built program on temporary folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "platform/file_services.h"
#include "testing/documented_options.h"
#include "testing/pbl_test_library.h"
#include "testing/pseudo_terminal.h"
#include "testing/test_folder.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/path_text.h"
#include "platform/windows_paths.h"
#else
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>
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

constexpr std::string_view kListed =
    "$PBExportHeader$d_a.srd\r\ntable(column=(type=long name=id dbname=\"t.id\" )\r\n"
    " retrieve=\"SELECT id FROM t\" )\r\n";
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
  for (const char* jobs : {"0", "65", "x", "1.5", "-1", "\"\"", "007"}) {
    SCOPED_TRACE(jobs);
    Result usage = RunCli(std::string("--jobs ") + jobs + " .");
    EXPECT_EQ(usage.status, 2);
    const std::string shown = jobs[0] == '"' ? "" : jobs;
    EXPECT_EQ(usage.err, "colvane-cli: error: --jobs wants a whole number from 1 to 64, not " +
                             shown + "\nRun with --help for more information.\n");
  }
  EXPECT_EQ(RunCli("--jobs").status, 2);
}

// The documents say what --help says: the manual page is made from --help
// and the material beside it, the Windows readme holds --help whole, and the
// README names every option and exit status.
TEST(ColvaneCli, DocumentsHoldTheOptionsAndExitStatusesOfHelp) {
  const std::string help = RunCli("--help").out;
  const std::set<std::string> options = OptionsOfHelp(help);
  const std::set<int> statuses = ExitStatusesListed(help, "Exit status:", "  ");
  EXPECT_TRUE(options.contains("--jobs") && options.contains("--find")) << help;
  EXPECT_EQ(statuses, (std::set<int>{0, 1, 2, 3, 4, 128})) << help;
#ifdef _WIN32
  EXPECT_NE(help.find("FOLDER\\Error_files"), std::string::npos) << help;
  GTEST_SKIP() << "the Linux build checks the documents";
#else
  EXPECT_NE(help.find("FOLDER/Error_files"), std::string::npos) << help;
  // The window's own options are --help and --version, which colvane-cli has too.
  const std::string readme = SourceFile("README.md");
  ASSERT_FALSE(readme.empty()) << "README.md not found under " << COLVANE_SOURCE_DIR;
  EXPECT_EQ(OptionsNamed(readme), options) << "README.md names other options than --help";
  EXPECT_EQ(ExitStatusesListed(readme, "| Status |", "| "), statuses) << "README.md";

  const std::string material = SourceFile("packaging/man/colvane-cli.h2m");
  for (const std::string& named : OptionsNamed(material)) {
    EXPECT_TRUE(options.contains(named)) << "colvane-cli.h2m names " << named;
  }
  EXPECT_EQ(material.find("[EXIT STATUS]"), std::string::npos)
      << "the manual page takes its exit statuses from --help";

  // What the Windows program's --help says: the same with its separators.
  std::string windows_help = help.substr(help.find("Usage:"));
  std::replace(windows_help.begin(), windows_help.end(), '/', '\\');
  EXPECT_NE(SourceFile("packaging/README-windows.txt").find(windows_help), std::string::npos)
      << "README-windows.txt does not hold --help from its usage line on:\n"
      << windows_help;
#endif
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

// The details reports only when asked for, and a search that writes nothing.
TEST(ColvaneCli, ColumnDetailsOnRequestAndASearchThatWritesNothing) {
  TestFolder folder;
  // A code table whose first value a spreadsheet would run as a formula.
  folder.Write("a.srd",
               "$PBExportHeader$d_a.srd\r\ntable(column=(type=long name=id dbname=\"dbo.emp.id\" "
               "values=\"=1+1~t1/\" )\r\n"
               " retrieve=\"SELECT id FROM dbo.emp\" update=\"dbo.emp\" )\r\n");
  EXPECT_EQ(RunCli("--quiet " + Quoted(folder.text())).status, 0);
  EXPECT_FALSE(folder.Exists("ex_cols.csv"));
  EXPECT_FALSE(folder.Exists("ex_cols.json"));
  EXPECT_FALSE(folder.Exists("ex_refs.csv"));
  EXPECT_EQ(RunCli("--quiet --refs " + Quoted(folder.text())).status, 0);
  EXPECT_FALSE(folder.Exists("ex_cols.csv")) << "ex_refs.csv alone";
  EXPECT_EQ(folder.Read("ex_refs.csv"),
            "\xEF\xBB\xBF"
            "file,datawindow,table,column,role\r\n"
            "a.srd,d_a,dbo.emp,id,column\r\na.srd,d_a,dbo.emp,id,select\r\n"
            "a.srd,d_a,dbo.emp,,table\r\n");
  // Named from its parent, with a step and a separator too many.
  const std::string name = folder.path().filename().string();
  Result both = RunCli("--quiet --csv --json " + Quoted("./" + name + "/./"),
                       folder.path().parent_path().string());
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_TRUE(folder.Read("ex_cols.csv")
                  .ends_with("\r\na.srd,d_a,1,id,dbo.emp.id,dbo.emp,id,long,no,no,no,no,'=1+1\t1/"
                             ",,dbo.emp,,sql,SELECT id FROM dbo.emp,dbo.emp,"
                             "\r\n"));
  EXPECT_TRUE(folder.Read("ex_cols.csv")
                  .starts_with("\xEF\xBB\xBF"
                               "file,"));
  const std::string json = folder.Read("ex_cols.json");
  EXPECT_NE(json.find("\"datawindow\":\"d_a\""), std::string::npos);
  std::string absolute;  // as a JSON string
  for (const char c : folder.text()) absolute += c == '\\' ? std::string(2, c) : std::string(1, c);
  EXPECT_TRUE(json.starts_with("{\"folder\":\"" + absolute + "\",")) << json;
  EXPECT_NE(json.find("\"values\":\"=1+1\\t1/\""), std::string::npos) << "JSON keeps the value";

  std::filesystem::remove(folder.path() / "ex_cols.txt");
  Result found = RunCli("--find EMP.ID " + Quoted(folder.text()));
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_TRUE(found.out.starts_with("file,datawindow,")) << "no byte-order mark: " << found.out;
#ifdef _WIN32
  // RunCli takes the CR of each CR LF away there: a doubled CR would still show.
  const std::string line_end = "\n";
#else
  const std::string line_end = "\r\n";
#endif
  EXPECT_EQ(found.out, "file,datawindow,table,column,role" + line_end +
                           "a.srd,d_a,dbo.emp,id,column" + line_end +
                           "a.srd,d_a,dbo.emp,id,select" + line_end)
      << "every use with its role";
  EXPECT_FALSE(folder.Exists("ex_cols.txt")) << "a search writes no report";
  EXPECT_EQ(RunCli("--find . " + Quoted(folder.text())).status, 2);

#ifndef _WIN32
  // The rows are the search's only output: lost on a full device or a closed
  // stream, the search fails with the reason.
  const struct {
    const char* redirect;
    const char* reason;
  } lost[] = {{">/dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
  TestFolder capture;
  for (const auto& c : lost) {
    const int raw =
        std::system((std::string("\"") + COLVANE_CLI_PATH + "\" --find EMP.ID " +
                     Quoted(folder.text()) + " 2>\"" + capture.text() + "/err\" " + c.redirect)
                        .c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 3) << c.redirect << ": " << raw;
    const std::string err = capture.Read("err");
    EXPECT_NE(err.find(std::string("Could not write the rows to the standard output: ") + c.reason),
              std::string::npos)
        << err;
  }
#endif
}

TEST(ColvaneCli, UsesOnRequestAndASearchForTheUsersOfADataWindow) {
  TestFolder folder;
  folder.Write("d_x.srd", "$PBExportHeader$d_x.srd\r\nrelease 12;\r\n");
  folder.Write("d_y.srd", "$PBExportHeader$d_y.srd\r\nrelease 12;\r\n");
  folder.Write(
      "w_a.srw",
      "$PBExportHeader$w_a.srw\r\ntype dw_1 from datawindow within w_a\r\n"
      "string dataobject = \"d_x\"\r\nend type\r\n"
      "event open;dw_2.DataObject = \"D_X\"\r\ndw_2.DataObject = \"d_z\"\r\nend event\r\n");
  const std::string rows =
      "w_a.srw,w_a,dw_1,d_x,control,yes\r\n"
      "w_a.srw,w_a,dw_2,D_X,script,yes\r\n";
  Result plain = RunCli("--quiet " + Quoted(folder.text()));
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_FALSE(folder.Exists("ex_uses.csv"));
  Result run = RunCli("--uses " + Quoted(folder.text()));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("; 1 DataWindow unused"), std::string::npos) << run.out;
  EXPECT_EQ(folder.Read("ex_uses.csv"),
            "\xEF\xBB\xBF"
            "file,object,control,datawindow,how,found\r\n" +
                rows + "w_a.srw,w_a,dw_2,d_z,script,no\r\n");
  EXPECT_EQ(folder.Read("ex_unused.txt"), "d_y\r\n");

  for (const char* report : {"ex_cols.txt", "FilesProcessed.txt", "ex_uses.csv", "ex_unused.txt"}) {
    std::filesystem::remove(folder.path() / report);
  }
  Result found = RunCli("--find-uses d_x " + Quoted(folder.text()));
  EXPECT_EQ(found.status, 0) << found.err;
  std::string expected = "file,object,control,datawindow,how,found\r\n" + rows;
#ifdef _WIN32
  std::erase(expected, '\r');  // RunCli reads the console's text stream
#endif
  EXPECT_EQ(found.out, expected);
  EXPECT_FALSE(folder.Exists("ex_cols.txt")) << "a search writes no report";
  EXPECT_FALSE(folder.Exists("ex_uses.csv"));
  EXPECT_EQ(RunCli("--find-uses d_x " + Quoted((folder.path() / "nowhere").string())).status, 1);
  EXPECT_EQ(RunCli("--find-uses \"\" " + Quoted(folder.text())).status, 2);
  EXPECT_FALSE(folder.Exists("ex_cols.txt"));
}

// A search is a run whose only output is the printer: it refuses what a run
// refuses, with the run's messages, and a TABLE that names no table.
TEST(ColvaneCli, ASearchRefusesAsARunDoes) {
  TestFolder folder;
  const std::string file = folder.Write("a.srd", kListed).string();
  const std::string missing = (folder.path() / "missing").string();
  struct Case {
    std::string arguments;
    int status;
    std::string err;
  };
  const std::string usage = "\nRun with --help for more information.\n";
  for (const Case& c : std::vector<Case>{
           {"--find \"\" " + Quoted(folder.text()), 2,
            "colvane-cli: error: --find takes TABLE or TABLE.COLUMN, not \"\"" + usage},
           {"--find . " + Quoted(folder.text()), 2,
            "colvane-cli: error: --find takes TABLE or TABLE.COLUMN, not \".\"" + usage},
           {"--find emp " + Quoted(file), 1,
            "colvane-cli: error: " + file + " is a file, not a folder\n"},
           {"--find emp " + Quoted(missing), 1,
            "colvane-cli: error: The folder " + missing + " does not exist\n"},
       }) {
    SCOPED_TRACE(c.arguments);
    const Result result = RunCli(c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_FALSE(folder.Exists("ex_cols.txt")) << "a search writes no report";
  }
}

// The reports of a run are put in place together: when the last cannot be
// (a folder stands where ex_cols.json goes), every earlier report is as it
// was, or, where there was none, there is none.
TEST(ColvaneCli, AReportThatCannotBePutInPlaceLeavesEveryEarlierReport) {
  for (const bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "earlier reports" : "no earlier reports");
    TestFolder folder;
    folder.Write("a.srd", kListed);
    const std::vector<std::string> reports{"ex_cols.txt", "FilesProcessed.txt", "ex_cols.csv"};
    if (earlier) {
      for (const std::string& report : reports) folder.Write(report, "earlier " + report);
    }
    std::filesystem::create_directory(folder.path() / "ex_cols.json");
    folder.Write("ex_cols.json/keep", "x");

    const Result result = RunCli("--quiet --csv --json " + Quoted(folder.text()));
    EXPECT_EQ(result.status, 3);
    const std::string prefix =
        "colvane-cli: error: Could not write " + (folder.path() / "ex_cols.json").string() + ": ";
    EXPECT_EQ(result.err.rfind(prefix, 0), 0u) << result.err;
    for (const std::string& report : reports) {
      if (earlier) {
        EXPECT_EQ(folder.Read(report), "earlier " + report);
      } else {
        EXPECT_FALSE(folder.Exists(report)) << report;
      }
    }
    EXPECT_EQ(folder.Read("ex_cols.json/keep"), "x");
    // The lock file stays, by design; no temporary does.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      const std::string name = entry.path().filename().string();
      if (name == ".colvane.lock") continue;
      EXPECT_NE(name[0], '.') << entry.path() << " left behind";
    }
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

// A project file as FOLDER: its libraries in search order, one of them outside
// its folder and one missing (exit 4), the reports beside it; a file that is
// no XML is refused naming its line.
TEST(ColvaneCli, AProjectsLibrariesAreReadAndItsReportsWrittenBesideIt) {
  TestFolder folder;
  std::filesystem::create_directories(folder.path() / "app" / "main.pbl");
  std::filesystem::create_directories(folder.path() / "shared" / "common.pbl");
  folder.Write("app/main.pbl/d_a.srd", "release 19;\ntable(column=(name=a dbname=\"t.a\" ))\n");
  folder.Write("shared/common.pbl/d_b.srd",
               "release 19;\ntable(column=(name=b dbname=\"t.b\" ))\n");
  folder.Write("app/app.pbproj",
               "<?xml version=\"1.0\"?>\n<Project>\n  <Libraries>\n"
               "    <Library Path=\"main.pbl\"/>\n    <Library Path=\"..\\shared\\common.pbl\"/>\n"
               "    <Library Path=\"gone.pbl\"/>\n  </Libraries>\n</Project>\n");
  folder.Write("app/bad.pbproj", "<Project>\n<Libraries>\n</Project>\n");
  const Result run = RunCli("--quiet " + Quoted((folder.path() / "app" / "app.pbproj").string()));
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_TRUE(
      folder.Read("app/FilesProcessed.txt")
          .starts_with("main.pbl/d_a.srd\td_a\r\n../shared/common.pbl/d_b.srd\td_b\r\n\r\n"))
      << folder.Read("app/FilesProcessed.txt");
  EXPECT_NE(run.err.find("gone.pbl of the project app does not exist"), std::string::npos)
      << run.err;
  const Result bad = RunCli("--quiet " + Quoted((folder.path() / "app" / "bad.pbproj").string()));
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("bad.pbproj is not well-formed XML (line 3)"), std::string::npos)
      << bad.err;
  EXPECT_EQ(RunCli("--project app " + Quoted(folder.text())).status, 2);
}

// A folder of one library: the run reads its DataWindows only when asked, and
// the export writes its sources beside nothing else.
TEST(ColvaneCli, LibrariesAreReadAndExportedOnRequest) {
  TestLibraryBuilder builder(PblFormat::kAnsi);
  builder.AddEntry("d_a.srd", "", "release 9;\r\ntable(column=(name=id dbname=\"t.id\" ))\r\n");
  builder.AddEntry("../d_out.srd", "", "x");
  TestFolder folder;
  folder.Write("app.pbl", builder.Build().bytes);

  Result refused = RunCli("--quiet " + Quoted(folder.text()));
  EXPECT_EQ(refused.status, 1) << "no .srd file";
  EXPECT_EQ(refused.err,
            "colvane-cli: error: There are no .srd files in the specified folder (it holds 1 .pbl "
            "library: add --libraries to read them)\n");
  Result run = RunCli("--quiet --libraries " + Quoted(folder.text()));
  EXPECT_EQ(run.status, 4) << "the entry with an unsafe name is not read: " << run.err;
  EXPECT_TRUE(folder.Read("FilesProcessed.txt").starts_with("app.pbl/d_a.srd\td_a\r\n"));

  TestFolder out;
  Result exported = RunCli("--export-sources " + Quoted(out.text()) + " " +
                           Quoted((folder.path() / "app.pbl").string()));
  EXPECT_EQ(exported.status, 4) << "one entry refused";
  EXPECT_EQ(exported.out, "1 source files exported\n");
  EXPECT_NE(exported.err.find("Could not export ../d_out.srd of "), std::string::npos)
      << exported.err;
  EXPECT_EQ(
      out.Read(std::filesystem::path("app.pbl.src") / "d_a.srd"),
      "$PBExportHeader$d_a.srd\r\nrelease 9;\r\ntable(column=(name=id dbname=\"t.id\" ))\r\n");
  EXPECT_FALSE(out.Exists("d_out.srd"));

  const std::string file = (folder.path() / "app.pbl").string();
  Result into_file = RunCli("--quiet --export-sources " + Quoted(file) + " " + Quoted(file));
  EXPECT_EQ(into_file.status, 4);
  EXPECT_EQ(into_file.err, "colvane-cli: error: " + file + " is a file, not a folder\n");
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

// The reports are written, but not everything listed was handled: a script
// must be able to tell.
TEST(ColvaneCli, PartialRunsExitWithFour) {
  TestFolder unread;
  unread.Write("a.srd", kSkipped);
  const auto huge = unread.Write("huge.srd", kSkipped);
  std::filesystem::resize_file(huge, std::uint64_t{2} << 30);  // sparse: no disk taken
  Result too_large = RunCli("--quiet " + Quoted(unread.text()));
  EXPECT_EQ(too_large.status, 4) << too_large.err;
  EXPECT_EQ(too_large.err, "colvane-cli: warning: Could not read " + huge.string() +
                               ": it is 2147483648 bytes, larger than the 1073741824 bytes a "
                               "source may have\n");
  EXPECT_TRUE(unread.Exists("FilesProcessed.txt"));

  TestFolder uncopied;
  uncopied.Write("bad.srd", kFailing);
  uncopied.Write("Error_files", "an ordinary file in the way");
  EXPECT_EQ(RunCli("--quiet " + Quoted(uncopied.text())).status, 4);
  EXPECT_EQ(RunCli("--quiet --no-copy " + Quoted(uncopied.text())).status, 0)
      << "a copy not asked for is no failure";
}

#ifndef _WIN32
// A file name is shown with its control characters written out, so that it
// cannot drive the terminal; the report lines keep their layout.
TEST(ColvaneCli, ControlCharactersInNamesAreWrittenOut) {
  TestFolder folder;
  folder.Write("bad\x1b[2J\n.srd", kFailing);
  folder.Write("Error_files", "an ordinary file in the way");
  Result result = RunCli("--quiet " + Quoted(folder.text()));
  EXPECT_EQ(result.status, 4);
  EXPECT_NE(result.err.find("/bad\\x1b[2J\\n.srd into "), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find('\x1b'), std::string::npos);
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
}

// Whether the signal handler is in place yet: the process's caught signals.
bool Catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) {
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
    }
  }
  return false;
}

// The names in the folder that a run may have left: anything hidden.
std::vector<std::string> HiddenNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.' && name != colvane::kFolderLockName) names.push_back(name);
  }
  return names;
}

// SIGINT, SIGTERM and SIGHUP at moments spread over a real run: each run
// either stops, with 128 + the signal, the earlier reports as they were and
// no temporary left, or it had finished and says so with 0.
TEST(ColvaneCli, SignalsStopTheRunAndLeaveTheEarlierReports) {
  TestFolder folder;
  std::string columns;
  for (int c = 0; c < 20; ++c) {
    columns += "column=(type=long name=col" + std::to_string(c) + " dbname=\"t.c\" )\r\n";
  }
  for (int i = 0; i < 3000; ++i) {
    folder.Write("f" + std::to_string(i) + ".srd",
                 "$PBExportHeader$d_" + std::to_string(i) + ".srd\r\ntable(" + columns + ")\r\n");
  }
  const std::string earlier_cols = "earlier columns\r\n";
  const std::string earlier_list = "earlier list\r\n";
  auto reset = [&] {
    folder.Write("ex_cols.txt", earlier_cols);
    folder.Write("FilesProcessed.txt", earlier_list);
  };

  // One whole run, timed: the signals are spread over that time.
  const std::string cli = COLVANE_CLI_PATH;
  const std::string folder_text = folder.text();
  char* const argv[] = {const_cast<char*>(cli.c_str()), const_cast<char*>("--quiet"),
                        const_cast<char*>("--no-copy"), const_cast<char*>(folder_text.c_str()),
                        nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto spawn = [&] {
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv, environ), 0);
    return pid;
  };
  auto wait_status = [](pid_t pid) {
    int raw = 0;
    EXPECT_EQ(waitpid(pid, &raw, 0), pid);
    EXPECT_TRUE(WIFEXITED(raw)) << "ended by signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  reset();
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(wait_status(spawn()), 0);
  const auto whole_run = std::chrono::steady_clock::now() - started;
  const std::string new_cols = folder.Read("ex_cols.txt");
  ASSERT_NE(new_cols, earlier_cols);

  constexpr int kMoments = 12;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    int stopped = 0;
    for (int moment = 0; moment < kMoments; ++moment) {
      SCOPED_TRACE("signal " + std::to_string(signal) + ", moment " + std::to_string(moment));
      reset();
      const pid_t pid = spawn();
      // Sent only once the program has its handler: a signal before that
      // ends any program, and proves nothing about this one.
      bool caught = false;
      while (!(caught = Catches(pid, signal)) && waitpid(pid, nullptr, WNOHANG) == 0) {
        std::this_thread::yield();
      }
      ASSERT_TRUE(caught) << "the program does not catch the signal";
      std::this_thread::sleep_for(whole_run * moment / kMoments);
      kill(pid, signal);
      const int status = wait_status(pid);
      EXPECT_EQ(HiddenNames(folder.path()), std::vector<std::string>{});
      if (status == 128 + signal) {
        ++stopped;
        EXPECT_EQ(folder.Read("ex_cols.txt"), earlier_cols);
        EXPECT_EQ(folder.Read("FilesProcessed.txt"), earlier_list);
      } else {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(folder.Read("ex_cols.txt"), new_cols);
      }
    }
    EXPECT_GT(stopped, 0) << "signal " << signal << " never stopped a run";
  }

  // Started with SIGHUP ignored (as nohup starts a program), the run keeps
  // ignoring it.
  reset();
  std::signal(SIGHUP, SIG_IGN);
  const pid_t pid = spawn();
  std::signal(SIGHUP, SIG_DFL);
  while (!Catches(pid, SIGINT) && waitpid(pid, nullptr, WNOHANG) == 0) std::this_thread::yield();
  for (int i = 0; i < 20 && kill(pid, SIGHUP) == 0; ++i) {
    std::this_thread::sleep_for(whole_run / 20);
  }
  EXPECT_EQ(wait_status(pid), 0);
  EXPECT_EQ(folder.Read("ex_cols.txt"), new_cols);

  // A search stops as a run does.
  char* const find_argv[] = {const_cast<char*>(cli.c_str()), const_cast<char*>("--find"),
                             const_cast<char*>("t"), const_cast<char*>(folder_text.c_str()),
                             nullptr};
  int searches_stopped = 0;
  for (int moment = 0; moment < kMoments; ++moment) {
    SCOPED_TRACE("search, moment " + std::to_string(moment));
    pid_t search = -1;
    ASSERT_EQ(posix_spawn(&search, cli.c_str(), &actions, nullptr, find_argv, environ), 0);
    while (!Catches(search, SIGTERM) && waitpid(search, nullptr, WNOHANG) == 0) {
      std::this_thread::yield();
    }
    std::this_thread::sleep_for(whole_run * moment / kMoments);
    kill(search, SIGTERM);
    const int status = wait_status(search);
    EXPECT_TRUE(status == 128 + SIGTERM || status == 0) << status;
    if (status == 128 + SIGTERM) ++searches_stopped;
  }
  EXPECT_GT(searches_stopped, 0) << "SIGTERM never stopped a search";
  posix_spawn_file_actions_destroy(&actions);
}
#endif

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
  EXPECT_EQ(result.status, 4) << "the copy fails: " << result.err;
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
    EXPECT_EQ(tabbed.status, 4) << tabbed.err;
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
  ASSERT_EQ(redirected.status, 4) << "the copy fails: " << redirected.err;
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
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4);

  EXPECT_NE(shown.find("of 2 files"), std::string::npos) << "a progress line was drawn";
  std::string written;
  for (char c : redirected.err + redirected.out) {
    if (c == '\n') written += '\r';
    written += c;
  }
  EXPECT_EQ(ScreenLines(shown, 40), ScreenLines(written, 40)) << shown;
}

// 22 names, each in two folders: a terminal shows 20 of their warnings and a
// line for the rest; standard error to a pipe or a file takes every one.
TEST(ColvaneCliTerminal, ATerminalShowsTwentyNamesInMoreThanOnePlaceAndAPipeAll) {
  TestFolder folder;
  for (const char* place : {"a", "b"}) std::filesystem::create_directory(folder.path() / place);
  std::vector<std::string> names;
  for (int i = 10; i < 32; ++i) {
    const std::string name = "d_" + std::to_string(i);
    names.push_back(name);
    for (const char* place : {"a", "b"}) {
      folder.Write(std::string(place) + "/" + name + ".srd",
                   "release 19;\ntable(column=(name=c dbname=\"t.c\" ))\n");
    }
  }
  const auto warning = [](const std::string& name) {
    return "colvane-cli: warning: The DataWindow " + name + " is in both a/" + name +
           ".srd and b/" + name + ".srd";
  };
  const Result piped = RunCli("--quiet --subfolders " + Quoted(folder.text()));
  EXPECT_EQ(piped.status, 0) << piped.err;
  std::string every;
  for (const std::string& name : names) every += warning(name) + "\n";
  EXPECT_EQ(piped.err, every);

  PseudoTerminal terminal(200);
  ASSERT_TRUE(terminal.ok());
  const std::string cli = COLVANE_CLI_PATH;
  const std::string folder_text = folder.text();
  char* const argv[] = {const_cast<char*>(cli.c_str()), const_cast<char*>("--quiet"),
                        const_cast<char*>("--subfolders"), const_cast<char*>(folder_text.c_str()),
                        nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, terminal.side(), 2);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int raw = 0;
  ASSERT_EQ(waitpid(pid, &raw, 0), pid);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  std::string shown;
  for (size_t i = 0; i < 20; ++i) shown += warning(names[i]) + "\n";
  shown += "colvane-cli: warning: ... and 2 more DataWindow names occur in more than one place\n";
  EXPECT_EQ(terminal.ReadAvailable(2000), shown);
}
#endif

}  // namespace
}  // namespace colvane
