#include "reports/details_writer.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/path_text.h"
#include "present/viewed_run.h"
#include "run/folder_run.h"
#include "testing/faulty_file_services.h"
#include "testing/memory_file_services.h"
#include "testing/pbl_test_library.h"
#include "testing/recording_view.h"

namespace colvane {
namespace {

constexpr std::string_view kListed =
    "$PBExportHeader$d_emp.srd\r\ntable(column=(type=char(40) name=nm dbname=\"dbo.emp.nm\" "
    "key=yes values=\"a~tb\" )\r\n retrieve=\"PBSELECT( TABLE(NAME=~\"dbo.emp~\") )\" )\r\n";
constexpr std::string_view kFailing =
    "$PBExportHeader$d_bad.srd\r\ntable(column=(name=a dbname=\"t.a\" )\r\n";

struct DetailsRun {
  MemoryFileServices memory;
  FaultyFileServices files{memory};
  RecordingView view;
  DetailsWriter writer;

  // Small pieces and syncs make every write and sync happen on the writers'
  // threads while the run goes, as they do on a large folder.
  explicit DetailsRun(size_t piece_bytes = kDetailsPiece, size_t sync_bytes = kDetailsSyncEvery)
      : writer(true, true, true, piece_bytes, sync_bytes) {
    memory.AddFolder("/f");
    memory.AddFile("/f/a.srd", std::string(kListed));
    memory.AddFile("/f/b.srd", std::string(kFailing));
    memory.AddFile("/f/ex_cols.csv", "earlier");
  }
  RunOutcome Start() { return StartViewedRun({"/f", false}, files, view, {&writer}).outcome; }
  size_t Temporaries() const {
    size_t count = 0;
    for (const auto& [path, bytes] : memory.files) {
      if (path.filename().string().ends_with(".colvane-tmp")) ++count;
    }
    return count;
  }
};

TEST(DetailsWriter, ARunWritesTheDetailReportsBesideTheOthers) {
  DetailsRun run;
  ASSERT_EQ(run.Start(), RunOutcome::Completed);
  const std::string csv = run.memory.Read("/f/ex_cols.csv");
  EXPECT_TRUE(
      csv.starts_with("\xEF\xBB\xBF"
                      "file,datawindow,column_number,name,"))
      << csv;
  EXPECT_NE(csv.find("\r\na.srd,d_emp,1,nm,dbo.emp.nm,dbo.emp,nm,char(40),yes,no,no,no,a\tb,"
                     ",,,pbselect,SELECT * FROM dbo.emp,dbo.emp,\r\n"),
            std::string::npos)
      << csv;
  const std::string json = run.memory.Read("/f/ex_cols.json");
#ifndef _WIN32
  EXPECT_TRUE(json.starts_with("{\"folder\":\"/f\"")) << json;
#endif
  EXPECT_NE(json.find("\"failed\":[\"b.srd\"]"), std::string::npos) << json;
  EXPECT_EQ(run.memory.Read("/f/ex_refs.csv"),
            "\xEF\xBB\xBF"
            "file,datawindow,table,column,role\r\n"
            "a.srd,d_emp,dbo.emp,nm,column\r\na.srd,d_emp,dbo.emp,,table\r\n");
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
    ASSERT_EQ(StartViewedRun(options, run.files, run.view, {&run.writer}).outcome,
              RunOutcome::Completed);
    const std::string csv = run.memory.Read("/f/ex_cols.csv");
    const size_t file = csv.find("\r\na.srd,d_emp,1,");
    const size_t entry = csv.find("\r\napp.pbl/d_lib.srd,d_lib,1,id,lib.id,lib,id,");
    EXPECT_NE(file, std::string::npos) << csv;
    EXPECT_NE(entry, std::string::npos) << csv;
    EXPECT_LT(file, entry) << "a.srd is listed before app.pbl";
    const std::string json = run.memory.Read("/f/ex_cols.json");
    EXPECT_LT(json.find("\"datawindow\":\"d_emp\""), json.find("\"datawindow\":\"d_lib\"")) << json;
  }
}

// A details report that cannot be made, written, synced or put in place is an
// error with the report's name, and no temporary stays behind. Until the
// renames, the earlier details stay as they were.
TEST(DetailsWriter, FailuresAreReportedAndLeaveNoTemporary) {
  for (const std::string report : {"ex_cols.json", "ex_refs.csv"}) {
    for (FileOp op : {FileOp::OpenReportFile, FileOp::WriteReportLine, FileOp::SyncReportFile,
                      FileOp::CloseReportFile, FileOp::RenameFile}) {
      SCOPED_TRACE(report + " " + std::to_string(static_cast<int>(op)));
      DetailsRun run(16, 1);
      for (int i = 0; i < 20; ++i) {
        run.memory.AddFile("/f/c" + std::to_string(i) + ".srd", std::string(kListed));
      }
      run.files.Add({op, report, "No space left on device"});
      EXPECT_EQ(run.Start(), RunOutcome::ReportsFailed);
      ASSERT_EQ(run.view.errors.size(), 1u);
      EXPECT_EQ(run.view.errors[0],
                "Could not write " + MessageText("/f/" + report) + ": No space left on device");
      EXPECT_EQ(run.Temporaries(), 0u);
      if (op != FileOp::RenameFile) {
        EXPECT_EQ(run.memory.Read("/f/ex_cols.csv"), "earlier");
      }
      if (op == FileOp::OpenReportFile) {
        EXPECT_FALSE(run.memory.files.count("/f/ex_cols.txt")) << "nothing is written at all";
      }
    }
  }
}

// The JSON's list of DataWindows, without line ends.
std::string DataWindowsOf(std::string json) {
  for (size_t at = json.find("\r\n"); at != std::string::npos; at = json.find("\r\n", at)) {
    json.erase(at, 2);
  }
  const size_t begin = json.find("\"datawindows\"");
  return json.substr(begin, json.find("\"end\"") - begin);
}

// However the text is cut into pieces for the writers, the reports hold the
// same bytes, in the run's order.
TEST(DetailsWriter, PiecesOfAnySizeMakeTheSameReports) {
  std::string csv;
  std::string json;
  for (const size_t piece : {kDetailsPiece, size_t{1}, size_t{100}}) {
    SCOPED_TRACE(piece);
    DetailsRun run(piece, piece * 3);
    for (int i = 0; i < 40; ++i) {
      std::string source(kListed);
      source.replace(source.find("name=nm"), 7, "name=c" + std::to_string(i));
      run.memory.AddFile("/f/c" + std::to_string(i) + ".srd", source);
    }
    ASSERT_EQ(run.Start(), RunOutcome::Completed);
    const std::string run_csv = run.memory.Read("/f/ex_cols.csv");
    const std::string run_json = run.memory.Read("/f/ex_cols.json");
    if (csv.empty()) {
      csv = run_csv;
      json = run_json;
      EXPECT_LT(csv.find(",c0,"), csv.find(",c39,"));
      EXPECT_NE(csv.find(",c39,"), std::string::npos);
    } else {
      EXPECT_TRUE(run_csv == csv);
      // A JSON piece takes a line end where it stops, between two values; the
      // times differ from run to run. All else is the same.
      EXPECT_TRUE(DataWindowsOf(run_json) == DataWindowsOf(json));
    }
  }
}

}  // namespace
}  // namespace colvane
