/*
 * Drives whole folder runs with a DetailsWriter attached and checks the ex_cols.csv and
 * ex_cols.json they leave. Each case builds a fresh DetailsRun, whose folder lives in memory
 * behind a layer that can make a chosen operation fail. The reports are then read from the memory
 * underneath, past that layer.
 */
#include "run/details_writer.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/path_text.h"
#include "run/folder_run.h"
#include "testing/faulty_file_services.h"
#include "testing/memory_file_services.h"
#include "testing/pbl_test_library.h"
#include "testing/recording_view.h"

namespace colvane {
namespace {

// The tilde escapes belong to the data: ~t in the values must reach the CSV as a real tab, and the
// escaped quotes must not end the quoted retrieve.
constexpr std::string_view kListed =
    "$PBExportHeader$d_emp.srd\r\ntable(column=(type=char(40) name=nm dbname=\"dbo.emp.nm\" "
    "key=yes values=\"a~tb\" )\r\n retrieve=\"PBSELECT( TABLE(NAME=~\"dbo.emp~\") )\" )\r\n";
// Two parentheses open and only one closes, so the table block is unbalanced and the source counts
// as failed.
constexpr std::string_view kFailing =
    "$PBExportHeader$d_bad.srd\r\ntable(column=(name=a dbname=\"t.a\" )\r\n";

// The order of the members matters: files is built on memory, so memory has to be declared first.
struct DetailsRun {
  MemoryFileServices memory;
  FaultyFileServices files{memory};
  RecordingView view;
  DetailsWriter writer{true, true};

  DetailsRun() {
    memory.AddFolder("/f");
    memory.AddFile("/f/a.srd", std::string(kListed));
    memory.AddFile("/f/b.srd", std::string(kFailing));
    memory.AddFile("/f/ex_cols.csv", "earlier");
  }
  RunOutcome Start() { return StartRun({"/f", false}, {files, view, &writer}).outcome; }
  size_t Temporaries() const {
    size_t count = 0;
    for (const auto& [path, bytes] : memory.files) {
      if (path.filename().string().ends_with(".colvane-tmp")) ++count;
    }
    return count;
  }
};

TEST(DetailsWriter, ARunWritesBothDetailReportsBesideTheOthers) {
  DetailsRun run;
  ASSERT_EQ(run.Start(), RunOutcome::Completed);
  const std::string csv = run.memory.Read("/f/ex_cols.csv");
  // The literal is split after the byte order mark because a hex escape takes every hex digit that
  // follows, and the f of "file" is one.
  EXPECT_TRUE(
      csv.starts_with("\xEF\xBB\xBF"
                      "file,datawindow,column_number,name,"))
      << csv;
  // The dbname dbo.emp.nm is split at its last dot into table dbo.emp and column nm. The leading
  // line break ties the match to the start of a row.
  EXPECT_NE(csv.find("\r\na.srd,d_emp,1,nm,dbo.emp.nm,dbo.emp,nm,char(40),yes,no,no,no,a\tb,"
                     ",,,pbselect,dbo.emp,\r\n"),
            std::string::npos)
      << csv;
  const std::string json = run.memory.Read("/f/ex_cols.json");
  EXPECT_TRUE(json.starts_with("{\"folder\":\"/f\"")) << json;
  EXPECT_NE(json.find("\"failed\":[\"b.srd\"]"), std::string::npos) << json;
  EXPECT_EQ(run.Temporaries(), 0u);
  EXPECT_EQ(run.memory.Read("/f/ex_cols.txt"), "d_emp\r\n\tnm\r\n\t\r\n\r\n") << "unchanged";
}

// A library's DataWindows, which the run analyses in its own turn, and the
// files beside it, whichever worker read them, come out in the run's order.
TEST(DetailsWriter, LibraryEntriesAndFilesKeepTheRunsOrder) {
  for (const int jobs : {1, 4}) {
    DetailsRun run;
    TestLibraryBuilder builder(PblFormat::kAnsi);
    builder.AddEntry("d_lib.srd", "",
                     "release 9;\r\ntable(column=(name=id dbname=\"lib.id\" ))\r\n");
    run.memory.AddFile("/f/app.pbl", builder.Build().bytes);
    RunOptions options{"/f", false};
    options.libraries = true;
    options.jobs = jobs;
    ASSERT_EQ(StartRun(options, {run.files, run.view, &run.writer}).outcome, RunOutcome::Completed);
    const std::string csv = run.memory.Read("/f/ex_cols.csv");
    const size_t file = csv.find("\r\na.srd,d_emp,1,");
    const size_t entry =
        csv.find("\r\n" + NameText(Path("app.pbl") / "d_lib.srd") + ",d_lib,1,id,lib.id,lib,id,");
    // Both must be found before they are compared: npos is the largest size_t, so a missing entry
    // would still satisfy file < entry.
    EXPECT_NE(file, std::string::npos) << csv;
    EXPECT_NE(entry, std::string::npos) << csv;
    EXPECT_LT(file, entry) << "a.srd is listed before app.pbl";
    const std::string json = run.memory.Read("/f/ex_cols.json");
    EXPECT_LT(json.find("\"datawindow\":\"d_emp\""), json.find("\"datawindow\":\"d_lib\"")) << json;
  }
}

// A details report that cannot be made or put in place is an error with the
// report's name, and no temporary stays behind.
TEST(DetailsWriter, FailuresAreReportedAndLeaveNoTemporary) {
  for (FileOp op : {FileOp::OpenReportFile, FileOp::RenameFile}) {
    DetailsRun run;
    run.files.Add({op, "ex_cols.json", "No space left on device"});
    EXPECT_EQ(run.Start(), RunOutcome::ReportsFailed);
    ASSERT_EQ(run.view.errors.size(), 1u);
    EXPECT_EQ(run.view.errors[0],
              "Could not write " + MessageText("/f/ex_cols.json") + ": No space left on device");
    EXPECT_EQ(run.Temporaries(), 0u);
    // Only the failed open promises untouched reports; for a failed rename the contents are left
    // unchecked.
    if (op == FileOp::OpenReportFile) {
      EXPECT_EQ(run.memory.Read("/f/ex_cols.csv"), "earlier") << "nothing is written at all";
      EXPECT_FALSE(run.memory.files.count("/f/ex_cols.txt"));
    }
  }
}

}  // namespace
}  // namespace colvane
