/*
 * Checks the uses reports from both ends: whole runs over an in-memory folder, and direct calls
 * that scan one text and build the CSV from it. The runs share one small set of sources, so an
 * expected row can be traced back to the line of source that causes it. Each test fills the folder
 * and adds its faults first, then starts the run, and last compares the files, totals and messages
 * it left. The search tests run the printer as the only sink and read its output back from a
 * temporary stream.
 */
#include "reports/uses_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/path_text.h"
#include "present/viewed_run.h"
#include "reports/uses_sink.h"
#include "run/folder_run.h"
#include "testing/faulty_file_services.h"
#include "testing/memory_file_services.h"
#include "testing/pbl_test_library.h"
#include "testing/recording_view.h"

namespace colvane {
namespace {

// The sources of a small application, by file name: DataWindows that are used
// in each way, one used only by itself, one used by nothing, and scripts.
const std::vector<std::pair<std::string, std::string>> kSources = {
    {"d_emp.srd",
     "$PBExportHeader$d_emp.srd\r\nrelease 12;\r\n"
     "table(column=(type=long name=dept dbname=\"emp.dept\" ) retrieve=\"SELECT dept FROM "
     "emp\")\r\n"
     "column(band=detail id=1 name=dept dddw.name=d_dept dddw.displaycolumn=name )\r\n"
     "report(band=detail dataobject=\"d_gone\" name=dw_gone )\r\n"},
    {"d_dept.srd", "$PBExportHeader$d_dept.srd\r\nrelease 12;\r\n"},
    {"d_tree.srd",
     "$PBExportHeader$d_tree.srd\r\nrelease 12;\r\ncolumn(name=parent dddw.name=D_TREE )\r\n"},
    {"d_lonely.srd", "$PBExportHeader$d_lonely.srd\r\nrelease 12;\r\n"},
    {"w_emp.srw",
     "$PBExportHeader$w_emp.srw\r\nforward\r\nglobal type w_emp from window\r\nend type\r\n"
     "type dw_1 from datawindow within w_emp\r\nend type\r\nend forward\r\n\r\n"
     "event open;// dw_1.DataObject = \"d_lonely\"\r\n"
     "ls_note = \"dw_1.DataObject = 'd_lonely'\"\r\n"
     "if dw_1.DataObject = \"d_lonely\" then return\r\n"
     "dw_1.DataObject = \"D_Emp\"\r\n"
     "idw_day[ li_i ].dataobject = as_name\r\n"
     "end event\r\n\r\n"
     "type dw_1 from datawindow within w_emp\r\nstring dataobject = \"d_emp\"\r\nend type\r\n"},
    {"n_ds.sru",
     "$PBExportHeader$n_ds.sru\r\nglobal type n_ds from datastore\r\n"
     "string dataobject = \"d_emp\"\r\nend type\r\n"},
    {"notes.txt", "dw_1.DataObject = \"d_lonely\"\r\n"},
};

// The faulty services wrap `memory` by reference, so `memory` has to be declared first. Faults are
// added to `files`, while sources are put in and reports read back through `memory`, which no
// fault touches.
struct UsesRun {
  MemoryFileServices memory;
  FaultyFileServices files{memory};
  RecordingView view;
  RunResult result;

  RunOutcome Start(const Path& folder, bool uses, bool libraries = false, int jobs = 1) {
    RunOptions options{folder, true, jobs};
    options.uses = uses;
    options.libraries = libraries;
    result = StartViewedRun(options, files, view);
    return result.outcome;
  }
};

// The byte-order mark is a literal of its own because "f" is a hex digit: in one literal, the last
// escape would run on into the "f" of "file".
std::string Csv(std::string_view rows) {
  return "\xEF\xBB\xBF"
         "file,object,control,datawindow,how,found\r\n" +
         std::string(rows);
}

TEST(UsesReport, EveryKindOfUseAndTheDataWindowsNothingUses) {
  // One expected text serves both counts, so rows that came out in the order four workers finish,
  // instead of listing order, would fail here.
  for (int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    UsesRun run;
    run.memory.AddFolder("/f");
    for (const auto& [name, text] : kSources) run.memory.AddFile("/f/" + name, text);
    ASSERT_EQ(run.Start("/f", true, false, jobs), RunOutcome::Completed);
    // Files in listing order; each export's uses in the order they stand. Only
    // names outside comments and other strings count, letter case aside, and
    // the DataWindow that uses itself alone counts as unused.
    EXPECT_EQ(run.memory.Read("/f/ex_uses.csv"), Csv("d_emp.srd,d_emp,dept,d_dept,dddw,yes\r\n"
                                                     "d_emp.srd,d_emp,dw_gone,d_gone,report,no\r\n"
                                                     "d_tree.srd,d_tree,parent,D_TREE,dddw,yes\r\n"
                                                     "n_ds.sru,n_ds,,d_emp,control,yes\r\n"
                                                     "w_emp.srw,w_emp,dw_1,D_Emp,script,yes\r\n"
                                                     "w_emp.srw,w_emp,idw_day[li_i],,dynamic,no\r\n"
                                                     "w_emp.srw,w_emp,dw_1,d_emp,control,yes\r\n"));
    // w_emp.srw names d_lonely in a comment, inside a longer string and in an "if" comparison, and
    // notes.txt is not a source: none of these is a use. d_tree has no row but its own. d_dept is
    // missing here because d_emp's dddw row uses it.
    EXPECT_EQ(run.memory.Read("/f/ex_unused.txt"), "d_lonely\r\nd_tree\r\n");
    EXPECT_EQ(run.result.totals.exports, 2);
    EXPECT_EQ(run.result.totals.unused, 2);
    ASSERT_EQ(run.view.infos.size(), 1u);
    // Six of the seven files are read, as notes.txt is passed over. The one listed is d_emp, which
    // has a table block; d_dept, d_tree and d_lonely have none; w_emp and n_ds are the other
    // exports.
    EXPECT_TRUE(run.view.infos[0].first.ends_with(
        "6 files read: 1 listed, 3 not a table DataWindow, 2 other exports; 2 DataWindows unused"))
        << run.view.infos[0].first;

    // The reports of the DataWindows are those of a run without uses.
    UsesRun plain;
    plain.memory.AddFolder("/f");
    for (const auto& [name, text] : kSources) plain.memory.AddFile("/f/" + name, text);
    ASSERT_EQ(plain.Start("/f", false), RunOutcome::Completed);
    EXPECT_EQ(run.memory.Read("/f/ex_cols.txt"), plain.memory.Read("/f/ex_cols.txt"));
    // The comparison ends where "Start Time" begins, since the times after it belong to each run
    // alone.
    const std::string processed = plain.memory.Read("/f/FilesProcessed.txt");
    EXPECT_EQ(run.memory.Read("/f/FilesProcessed.txt").substr(0, processed.find("Start")),
              processed.substr(0, processed.find("Start")));
    EXPECT_FALSE(plain.memory.files.contains("/f/ex_uses.csv"));
    EXPECT_FALSE(plain.memory.files.contains("/f/ex_unused.txt"));
  }
}

// A library's source entries carry no export header; the run reads them as
// the IDE exports them, so they give the rows their exports give.
TEST(UsesReport, ALibraryGivesTheRowsOfItsExports) {
  UsesRun exports;
  exports.memory.AddFolder("/e");
  TestLibraryBuilder builder(PblFormat::kAnsi);
  for (const auto& [name, text] : kSources) {
    // Leaving out notes.txt gives the folder and the library the same six sources.
    if (name.ends_with(".txt")) continue;
    exports.memory.AddFile("/e/" + name, text);
    // The entry's text starts after the first CR LF, which cuts off the header line and its line
    // end.
    builder.AddEntry(name, "", text.substr(text.find("\r\n") + 2));
  }
  ASSERT_EQ(exports.Start("/e", true), RunOutcome::Completed);
  UsesRun library;
  library.memory.AddFolder("/l");
  library.memory.AddFile("/l/app.pbl", builder.Build().bytes);
  ASSERT_EQ(library.Start("/l", true, true), RunOutcome::Completed);

  // Takes its own copy of the CSV and erases the prefix wherever it stands, so
  // "app.pbl/n_ds.sru,n_ds" becomes "n_ds.sru,n_ds". The prefix must not be empty: an empty one is
  // found at 0 each time and the loop would not end.
  auto without_files = [](std::string csv, const std::string& prefix) {
    for (size_t at; (at = csv.find(prefix)) != std::string::npos;) csv.erase(at, prefix.size());
    return csv;
  };
  const std::string from_library = library.memory.Read("/l/ex_uses.csv");
  // A library entry is named as the other reports name it: LIB.pbl/NAME, on every system.
  const std::string prefix = "app.pbl/";
  // Shows that the prefix is really in the rows; the comparison after the erasing would pass just
  // as well if it were missing.
  EXPECT_NE(from_library.find("\r\n" + prefix + "w_emp.srw,w_emp,dw_1,d_emp,control,yes\r\n"),
            std::string::npos)
      << from_library;
  EXPECT_EQ(without_files(from_library, prefix), exports.memory.Read("/e/ex_uses.csv"));
  EXPECT_EQ(library.memory.Read("/l/ex_unused.txt"), exports.memory.Read("/e/ex_unused.txt"));
}

TEST(UsesReport, AnUnreadableExportIsWarnedOnceAndTheRunGoesOn) {
  UsesRun run;
  run.memory.AddFolder("/f");
  for (const auto& [name, text] : kSources) run.memory.AddFile("/f/" + name, text);
  // The faults are added in the reverse of listing order, while the warnings are expected in
  // listing order, d_lonely before n_ds.
  run.files.Add({FileOp::ReadWholeFile, "n_ds.sru", "Input/output error"});
  run.files.Add({FileOp::ReadWholeFile, "d_lonely.srd", "Input/output error"});
  ASSERT_EQ(run.Start("/f", true), RunOutcome::Completed);
  EXPECT_EQ(
      run.view.warnings,
      (std::vector<std::string>{
          "Could not read " + MessageText(Path("/f") / "d_lonely.srd") + ": Input/output error",
          "Could not read " + MessageText(Path("/f") / "n_ds.sru") + ": Input/output error",
      }));
  EXPECT_EQ(run.result.totals.unreadable, 2);
  // The DataWindow that could not be read is still one of the run's, by its file's name.
  EXPECT_EQ(run.memory.Read("/f/ex_unused.txt"), "d_lonely\r\nd_tree\r\n");
  // An unreadable export gives no rows. The unused list is still the same as in a clean run,
  // because w_emp.srw also uses d_emp and n_ds.sru was not its only user.
  EXPECT_EQ(run.memory.Read("/f/ex_uses.csv").find("n_ds.sru"), std::string::npos);
}

// ex_uses.csv and ex_unused.txt are put in place with the other reports, or
// none of them is: a failed rename of the last leaves every earlier report.
TEST(UsesReport, TheReportsArePutInPlaceTogether) {
  UsesRun run;
  run.memory.AddFolder("/f");
  for (const auto& [name, text] : kSources) run.memory.AddFile("/f/" + name, text);
  const std::vector<std::string> reports = {"ex_cols.txt", "FilesProcessed.txt", "ex_uses.csv",
                                            "ex_unused.txt"};
  // Earlier reports must exist beforehand, so that the test can tell a restored report from one
  // that was replaced or removed.
  for (const std::string& report : reports) run.memory.AddFile("/f/" + report, "earlier");
  run.files.Add({FileOp::RenameFile, "ex_unused.txt", "Permission denied"});
  EXPECT_EQ(run.Start("/f", true), RunOutcome::ReportsFailed);
  for (const std::string& report : reports) {
    EXPECT_EQ(run.memory.Read("/f/" + report), "earlier") << report;
  }
  // Seven sources and four reports make eleven files; one temporary left behind would make twelve.
  EXPECT_EQ(run.memory.files.size(), kSources.size() + reports.size()) << "no temporary is left";
  ASSERT_EQ(run.view.errors.size(), 1u);
  EXPECT_TRUE(run.view.errors[0].starts_with(
      "Could not write " + MessageText(Path("/f") / "ex_unused.txt") + ": Permission denied"))
      << run.view.errors[0];
}

// What --find-uses prints of a run with the printer as its only sink.
std::string FoundUses(MemoryFileServices& files, const std::string& datawindow) {
  // The printer keeps this pointer and writes to it when the run ends, so the stream is closed
  // only after it has been read back. Closing it also deletes the temporary file.
  std::FILE* out = std::tmpfile();
  FindUsesPrinter printer(datawindow, out);
  RunOptions options;
  options.folder = "/f";
  options.copy_failed = false;
  options.uses = true;
  EXPECT_EQ(StartRun(options, {files, {&printer}}).outcome, RunOutcome::Completed);
  EXPECT_FALSE(printer.WriteError().has_value());
  std::string printed;
  // Moves back to the start, and is also needed because a stream open for update must be
  // repositioned between writing and reading.
  std::rewind(out);
  // `c` is an int so that EOF stays distinct from a byte of 0xFF.
  for (int c; (c = std::fgetc(out)) != EOF;) printed += static_cast<char>(c);
  std::fclose(out);
  return printed;
}

TEST(UsesReport, SearchFindsTheUsersOfOneDataWindowAndWritesNothing) {
  MemoryFileServices files;
  files.AddFolder("/f");
  for (const auto& [name, text] : kSources) files.AddFile("/f/" + name, text);
  const std::string header = "file,object,control,datawindow,how,found\r\n";
  // The search is in capitals, yet each row keeps the spelling of its own source: "d_emp" from the
  // control definitions and "D_Emp" from the script.
  EXPECT_EQ(FoundUses(files, "D_EMP"), header +
                                           "n_ds.sru,n_ds,,d_emp,control,yes\r\n"
                                           "w_emp.srw,w_emp,dw_1,D_Emp,script,yes\r\n"
                                           "w_emp.srw,w_emp,dw_1,d_emp,control,yes\r\n");
  // A name that is no DataWindow of the run can still be searched for; its row then ends in "no".
  EXPECT_EQ(FoundUses(files, "d_gone"), header + "d_emp.srd,d_emp,dw_gone,d_gone,report,no\r\n");
  EXPECT_EQ(files.files.size(), kSources.size()) << "a search writes nothing";
}

// Values are written as UTF-8 whatever the export's encoding, and every field
// is a CSV field.
TEST(UsesReport, FieldsAreUtf8AndQuoted) {
  UsesReport report;
  // The run's name has "é" as the two UTF-8 bytes C3 A9, while the script below has the single
  // byte E9. The row can say "yes" only if both end as the same key.
  AddRunDataWindow(report, "d_caf\xC3\xA9");
  SourceText text;
  text.buffer =
      "$PBExportHeader$w_a,b.srw\r\ndw_1.DataObject = \"d_caf\xE9\"\r\nx.dataobject = \"d,~\"q\"";
  SplitSourceText(text);
  ObjectUses uses;
  ScanUses("w_a,b.srw", text, uses);
  AddObjectUses(report, "sub/w_a,b.srw", uses, ExportEncoding::Ansi);
  // The script's d,~"q loses its tilde and becomes d,"q, which CSV writes as "d,""q". The commas
  // in the file and object names put those fields in quotes as well, while dw_1 stays bare.
  EXPECT_EQ(UsesCsvText(report), Csv("\"sub/w_a,b.srw\",\"w_a,b\",dw_1,d_caf\xC3\xA9,script,yes\r\n"
                                     "\"sub/w_a,b.srw\",\"w_a,b\",x,\"d,\"\"q\",script,no\r\n"));
  // The first row uses the run's one DataWindow, so nothing is left to list and the text is empty.
  EXPECT_EQ(UnusedText(UnusedDataWindows(report)), "");
}

}  // namespace
}  // namespace colvane
