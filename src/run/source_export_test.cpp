/*
 * Runs ExportLibrarySources over small libraries built in the tests and checks three results
 * together: the totals it returns, the messages that reach the view, and the files left behind.
 * Warnings and errors pass from the export through a ViewSink into a RecordingView, whose recorded
 * text is then compared. Files are kept in memory where contents, stops and the order of calls
 * matter, and on the real disk where symbolic links do. The expected counts follow the export's
 * own tally: a refused entry name, an unreadable library and a failed sync each add one problem,
 * while naming the same library again adds none.
 */
#include "run/source_export.h"

#include <gtest/gtest.h>

#include "platform/absolute_path.h"
#include "platform/disk_file_services.h"
#include "platform/path_text.h"
#include "present/view_sink.h"
#include "testing/faulty_file_services.h"
#include "testing/memory_file_services.h"
#include "testing/pbl_test_library.h"
#include "testing/recording_view.h"
#include "testing/test_folder.h"

namespace colvane {
namespace {

// Callers dereference the result inside the argument list of the export call. The temporary
// pointer lives until the end of that full expression, so the sink outlasts the whole export, and
// the view, owned by the test, can be read afterwards.
std::unique_ptr<ViewSink> ViewSinkOf(RecordingView& view) {
  return std::make_unique<ViewSink>(view);
}

TEST(ExportLibrarySources, EverySourceEntryBecomesAFileAndUnsafeNamesAreRefused) {
  TestLibraryBuilder builder(PblFormat::kAnsi);
  builder.AddEntry("d_a.srd", "", "release 9;\r\n");
  builder.AddEntry("w_b.srw", "Main", "forward\r\n");
  // Joined to /out/app.pbl.src this name would resolve to /escape.srd, outside the out folder, so
  // the export has to refuse it before it opens or writes anything for the entry.
  builder.AddEntry("../../escape.srd", "", "x");
  // Not a source entry, so it is passed over silently: it counts neither as written nor as a
  // problem.
  builder.AddEntry("notes.txt", "", "not a source");
  MemoryFileServices files;
  files.AddFolder("/in");
  files.AddFolder("/out");
  files.AddFile("/in/app.pbl", builder.Build().bytes);
  files.AddFile("/in/broken.pbl", "nothing");
  RecordingView view;
  ViewSink view_sink(view);

  const ExportTotals totals =
      ExportLibrarySources(files, "/out", {"/in/app.pbl", "/in/broken.pbl"}, view_sink);
  EXPECT_EQ(totals.written, 2);
  // One problem for the refused entry name and one for broken.pbl, whose bytes are no library.
  // Neither ends the export.
  EXPECT_EQ(totals.problems, 2);
  EXPECT_EQ(files.Read("/out/app.pbl.src/d_a.srd"), "$PBExportHeader$d_a.srd\r\nrelease 9;\r\n");
  // The comments line is expected here, where the entry was added with Main, and not in d_a.srd
  // above, which was added without a comment.
  EXPECT_EQ(files.Read("/out/app.pbl.src/w_b.srw"),
            "$PBExportHeader$w_b.srw\r\n$PBExportComments$Main\r\nforward\r\n");
  // Looks at every file in memory, not just the expected ones, so that an export landing in any
  // other place fails the test.
  for (const auto& [path, bytes] : files.files) {
    const std::string text = path.generic_string();
    EXPECT_TRUE(text.starts_with("/in/") || text.starts_with("/out/app.pbl.src/")) << text;
  }
  // An assertion that ends the test, because the checks below index both warnings. They come in
  // the order of the work: the entry of the first library, then the second library.
  ASSERT_EQ(view.warnings.size(), 2u);
  EXPECT_TRUE(view.warnings[0].starts_with("Could not export ../../escape.srd of " +
                                           MessageText("/in/app.pbl") + ": "))
      << view.warnings[0];
  EXPECT_TRUE(
      view.warnings[1].starts_with("Could not read " + MessageText("/in/broken.pbl") + ": "))
      << view.warnings[1];
}

// A library with a single source entry, so that each library exported in full adds exactly one to
// the written count.
std::string OneDataWindow() {
  TestLibraryBuilder builder(PblFormat::kAnsi);
  builder.AddEntry("d_a.srd", "", "release 9;\r\n");
  return builder.Build().bytes;
}

TEST(ExportLibrarySources, AnOutFolderThatIsAFileIsRefusedAndNoneIsMadeForNothing) {
  MemoryFileServices files;
  files.AddFolder("/in");
  files.AddFile("/in/app.pbl", OneDataWindow());
  files.AddFile("/in/broken.pbl", "nothing");
  files.AddFile("/in/file", "x");
  RecordingView view;
  // The out folder is checked before any library is read. The refusal arrives as an error through
  // the sink's End, not as a warning, and each library passed in counts as a problem, here one.
  ExportTotals totals = ExportLibrarySources(files, "/in/file", {"/in/app.pbl"}, *ViewSinkOf(view));
  EXPECT_EQ(totals.written, 0);
  EXPECT_EQ(totals.problems, 1);
  EXPECT_EQ(view.errors,
            std::vector<std::string>{MessageText("/in/file") + " is a file, not a folder"});
  EXPECT_EQ(files.Read("/in/file"), "x");

  // Starts with an empty record, so that the warnings counted below come from the second export
  // alone.
  view = RecordingView();
  totals =
      ExportLibrarySources(files, "/out", {"/in/broken.pbl", "/in/missing.pbl"}, *ViewSinkOf(view));
  EXPECT_EQ(totals.problems, 2);
  EXPECT_EQ(view.warnings.size(), 2u);
  // The out folder is made only when the first entry is ready to be written. Neither library can
  // be read, so that point is never reached.
  EXPECT_FALSE(files.CheckFolder("/out").ok()) << "nothing to export, no folder made";
}

TEST(ExportLibrarySources, ALibraryNamedTwiceIsExportedOnceAndTwoOfOneNameAreNotMixed) {
  MemoryFileServices files;
  files.AddFolder("/in");
  files.AddFolder("/in/other");
  files.AddFolder("/out");
  files.AddFile("/in/app.pbl", OneDataWindow());
  files.AddFile("/in/other/app.pbl", OneDataWindow());
  RecordingView view;
  // The first three paths have one absolute form, so the second and third are skipped without a
  // word. The fourth shares the file name but not the absolute path, and would write into the same
  // app.pbl.src, so it is warned about.
  const ExportTotals totals = ExportLibrarySources(
      files, "/out", {"/in/app.pbl", "/in/other/../app.pbl", "/in//app.pbl", "/in/other/app.pbl"},
      *ViewSinkOf(view));
  EXPECT_EQ(totals.written, 1);
  EXPECT_EQ(totals.problems, 1);
  ASSERT_EQ(view.warnings.size(), 1u) << "the same library again is no problem";
  EXPECT_EQ(view.warnings[0], "Could not export " + MessageText("/in/other/app.pbl") + ": " +
                                  MessageText(AbsolutePath("/in/app.pbl")) +
                                  " has the same name, and its sources go into " +
                                  MessageText(Path("/out") / "app.pbl.src"));
}

#ifndef _WIN32
// OUTDIR may be a link, and is followed; below it nothing is: a library's
// folder that is a link is warned about and left alone, and an export's name
// that is a link is replaced by the export. What the links point to stays as it was.
TEST(ExportLibrarySources, LinksBelowTheOutFolderAreNeverWrittenThrough) {
  for (const bool folder_is_link : {true, false}) {
    SCOPED_TRACE(folder_is_link ? "the library's folder" : "the export's name");
    TestFolder in;
    TestFolder real_out;
    TestFolder elsewhere;
    TestFolder links;
    // The out folder is itself a link to real_out, so what is created below it here really lies in
    // real_out.
    const Path out = links.path() / "out";
    std::filesystem::create_directory_symlink(real_out.path(), out);
    in.Write("app.pbl", OneDataWindow());
    const Path victim = elsewhere.Write("victim.txt", "not Colvane's");
    if (folder_is_link) {
      std::filesystem::create_directory_symlink(elsewhere.path(), out / "app.pbl.src");
    } else {
      std::filesystem::create_directory(out / "app.pbl.src");
      std::filesystem::create_symlink(victim, out / "app.pbl.src" / "d_a.srd");
    }
    DiskFileServices disk;
    RecordingView view;
    const ExportTotals totals =
        ExportLibrarySources(disk, out, {in.path() / "app.pbl"}, *ViewSinkOf(view));
    // A linked library folder cannot be opened, which costs one problem and ends that library. A
    // linked export name is no problem: the write puts a regular file in its place.
    EXPECT_EQ(totals.written, folder_is_link ? 0 : 1);
    EXPECT_EQ(totals.problems, folder_is_link ? 1 : 0);
    EXPECT_EQ(view.warnings, folder_is_link
                                 ? std::vector<std::string>{"Could not make the folder " +
                                                            MessageText(out / "app.pbl.src") +
                                                            ": it is a link; nothing is written "
                                                            "through it"}
                                 : std::vector<std::string>{});
    EXPECT_EQ(elsewhere.Read("victim.txt"), "not Colvane's");
    // Still one entry, victim.txt: no d_a.srd was added beside it through the linked folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere.path()),
                            std::filesystem::directory_iterator()),
              1);
    if (!folder_is_link) {
      // symlink_status does not follow links, so a regular file here proves that the link itself
      // was replaced.
      EXPECT_EQ(std::filesystem::symlink_status(real_out.path() / "app.pbl.src" / "d_a.srd").type(),
                std::filesystem::file_type::regular);
    }
  }
}
#endif

// A view that asks for a stop from its `after`-th question on.
class StoppingView : public RecordingView {
 public:
  explicit StoppingView(int after) : after_(after) {}
  // Counts each question, so the number of the first true answer tells exactly where in the export
  // the stop falls.
  bool StopRequested() override { return ++asked_ >= after_; }

 private:
  int after_;
  int asked_ = 0;
};

// A stop is honoured between entries and between libraries: what was written
// stays, nothing more is written.
TEST(ExportLibrarySources, AStopEndsTheExportBetweenEntries) {
  TestLibraryBuilder builder(PblFormat::kAnsi);
  for (const char* name : {"d_a.srd", "d_b.srd", "d_c.srd"}) builder.AddEntry(name, "", "x\r\n");
  const std::string library = builder.Build().bytes;
  struct Case {
    int after;
    std::int64_t written;
  };
  // The export asks once before each library and once before each source entry: question 1 is for
  // one.pbl, 2 to 4 for its entries, 5 for two.pbl and 6 to 8 for its entries. A stop at question
  // 3 leaves one file, at 6 three files. Question 9 is never asked, so that export runs to its end
  // with six.
  for (const Case c : {Case{1, 0}, Case{3, 1}, Case{6, 3}, Case{9, 6}}) {
    SCOPED_TRACE(c.after);
    MemoryFileServices out;
    out.AddFolder("/in");
    out.AddFolder("/out");
    out.AddFile("/in/one.pbl", library);
    out.AddFile("/in/two.pbl", library);
    StoppingView view(c.after);
    const ExportTotals totals =
        ExportLibrarySources(out, "/out", {"/in/one.pbl", "/in/two.pbl"}, *ViewSinkOf(view),
                             [&view] { return view.StopRequested(); });
    EXPECT_EQ(totals.stopped, c.written < 6);
    EXPECT_EQ(totals.written, c.written);
    // The two libraries themselves are in the same memory, hence the 2 beside the exports.
    EXPECT_EQ(static_cast<std::int64_t>(out.files.size()), 2 + c.written);
  }
}

// Exports have no earlier version to protect: every file is written without
// waiting for the disk, and one sync after the last write puts them all there,
// the out folder last. A sync that fails is a problem warned about.
TEST(ExportLibrarySources, FilesAreWrittenFirstAndSyncedOnceAtTheEnd) {
  auto library = [](const char* name) {
    TestLibraryBuilder builder(PblFormat::kAnsi);
    builder.AddEntry(std::string(name) + ".srd", "", "release 9;\r\n");
    builder.AddEntry(std::string(name) + ".srw", "", "forward\r\n");
    return builder.Build().bytes;
  };
  for (const bool sync_fails : {false, true}) {
    SCOPED_TRACE(sync_fails ? "the sync fails" : "the sync succeeds");
    MemoryFileServices memory;
    memory.AddFolder("/in");
    memory.AddFolder("/out");
    memory.AddFile("/in/a.pbl", library("a"));
    memory.AddFile("/in/b.pbl", library("b"));
    FaultyFileServices files(memory);
    if (sync_fails) files.Add({FileOp::SyncWrittenFiles, "", "disk gone"});
    RecordingView view;

    const ExportTotals totals =
        ExportLibrarySources(files, "/out", {"/in/a.pbl", "/in/b.pbl"}, *ViewSinkOf(view));
    // Still four when the sync fails: each file was counted as it was written, and the failure
    // adds a problem without taking any back.
    EXPECT_EQ(totals.written, 4);
    EXPECT_EQ(totals.problems, sync_fails ? 1 : 0);
    std::vector<std::pair<FileOp, Path>> writes;
    for (const auto& call : files.calls) {
      // Drops reads and folder handling. Calls of any other kind stay in the list, so an extra
      // sync or a different sort of write would break the comparison below.
      if (call.first != FileOp::ReadWholeFile && call.first != FileOp::CheckFolder &&
          call.first != FileOp::OpenFolder && call.first != FileOp::CreateFolder) {
        writes.push_back(call);
      }
    }
    EXPECT_EQ(writes, (std::vector<std::pair<FileOp, Path>>{
                          {FileOp::WriteFileUnsynced, "/out/a.pbl.src/a.srd"},
                          {FileOp::WriteFileUnsynced, "/out/a.pbl.src/a.srw"},
                          {FileOp::WriteFileUnsynced, "/out/b.pbl.src/b.srd"},
                          {FileOp::WriteFileUnsynced, "/out/b.pbl.src/b.srw"},
                          {FileOp::SyncWrittenFiles, "/out"}}));
    EXPECT_EQ(memory.Read("/out/b.pbl.src/b.srw"), "$PBExportHeader$b.srw\r\nforward\r\n");
    EXPECT_EQ(view.warnings,
              sync_fails ? std::vector<std::string>{"Could not put the exports in " +
                                                    MessageText("/out") + " on the disk: disk gone"}
                         : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace colvane
