// Libraries as a run reads them: each DataWindow entry is one source, named
// LIBRARY.pbl/NAME.srd, and a failed entry's copy is its export.
#include "run/library_sources.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

#include "analysis/library_export.h"
#include "platform/path_text.h"
#include "present/run_messages.h"
#include "present/viewed_run.h"
#include "run/folder_run.h"
#include "run/run_sink.h"
#include "testing/memory_file_services.h"
#include "testing/pbl_test_library.h"
#include "testing/recording_view.h"

namespace colvane {
namespace {

// Neither text has a $PBExportHeader$ line, so the one seen in a copy under Error_files was added
// by the export.
constexpr std::string_view kGood = "release 9;\r\ntable(column=(name=id dbname=\"t.id\" ))\r\n";
// Two parentheses are opened and one is closed, so the table block never ends and the source fails
// as unbalanced.
constexpr std::string_view kUnbalanced =
    "release 9;\r\ntable(column=(name=id dbname=\"t.id\" )\r\n";

// One entry for each way a run can treat it: listed, failed, left out as no DataWindow, and
// refused for its name. They are added out of name order, so a run that kept the order of adding
// would be noticed. The line break in the second entry's comment has to be escaped in its export.
std::string Library() {
  TestLibraryBuilder builder(PblFormat::kAnsi);
  builder.AddEntry("d_good.srd", "", kGood);
  builder.AddEntry("d_bad.srd", "Fails\nalways", kUnbalanced);
  builder.AddEntry("w_main.srw", "", "forward\r\nend forward\r\n");
  builder.AddEntry("../d_out.srd", "", kGood);
  return builder.Build().bytes;
}

TEST(LibrarySources, EveryDataWindowEntryIsOneSourceAndABrokenLibraryOneUnreadable) {
  MemoryFileServices files;
  files.AddFolder("/f");
  files.AddFile("/f/lib.pbl", Library());
  files.AddFile("/f/broken.pbl", "not a library at all");
  files.AddFile("/f/plain.srd", "$PBExportHeader$d_plain.srd\r\n" + std::string(kGood));
  RecordingView view;
  // The second option turns on the copying of failed sources, which the check of Error_files below
  // needs.
  RunOptions options{"/f", true};

  // With libraries off only plain.srd counts, which gives the total of 1.
  options.libraries = false;
  RunResult without = StartViewedRun(options, files, view);
  ASSERT_EQ(without.outcome, RunOutcome::Completed);
  EXPECT_EQ(without.totals.seen, 1) << "libraries are read only when asked for";

  // A fresh view, so that the lines and warnings checked below come from the second run alone.
  view = RecordingView();
  options.libraries = true;
  const RunResult result = StartViewedRun(options, files, view);
  ASSERT_EQ(result.outcome, RunOutcome::Completed);
  // Appending an empty path adds the system's own separator, so this is "lib.pbl/" where that is a
  // slash.
  const std::string lib = (Path("lib.pbl") / "").string();
  // Entries come in name order: "../d_out.srd" sorts before "d_bad.srd" because "." comes before
  // "d". Its name cannot become a path, so "?" stands in for it in the line while the reason
  // quotes it. w_main.srw has no line, since uses were not asked for.
  EXPECT_EQ(view.file_lines,
            (std::vector<std::string>{
                "broken.pbl: could not be read: not a PowerBuilder library",
                lib + "?: could not be read: the entry \"../d_out.srd\" cannot be a file name: "
                      "the name holds a folder separator",
                lib + "d_bad.srd: failed: unbalanced table block, copied to Error_files",
                lib + "d_good.srd: 1 column listed", "plain.srd: 1 column listed"}));
  // The reports put "/" between a library and its entry on every system, the messages above the
  // system's own separator.
  EXPECT_TRUE(files.Read("/f/FilesProcessed.txt")
                  .starts_with("lib.pbl/d_good.srd\td_good\r\nplain.srd\td_plain\r\n\r\n"));
  // The copy is the whole export: header line, then the comment with its line break written as
  // "~n", then the entry's text unchanged.
  EXPECT_EQ(files.Read("/f/Error_files/lib.pbl/d_bad.srd"),
            "$PBExportHeader$d_bad.srd\r\n$PBExportComments$Fails~nalways\r\n" +
                std::string(kUnbalanced));
  // Five are broken.pbl, the three .srd entries of lib.pbl and plain.srd. A library that was read
  // is not counted itself, but one that cannot be parsed counts as one source. The two unreadable
  // ones are broken.pbl and the refused entry name.
  EXPECT_EQ(result.totals.seen, 5);
  EXPECT_EQ(result.totals.unreadable, 2);
  ASSERT_EQ(view.warnings.size(), 2u);
  EXPECT_EQ(view.warnings[0],
            "Could not read " + MessageText("/f/broken.pbl") + ": not a PowerBuilder library");
}

TEST(LibrarySources, AFolderWithLibrariesButNoExportIsNotRefusedWhenTheyAreRead) {
  MemoryFileServices files;
  files.AddFolder("/f");
  files.AddFile("/f/lib.pbl", Library());
  RecordingView view;
  RunOptions options{"/f", false};
  options.libraries = true;
  EXPECT_EQ(StartViewedRun(options, files, view).outcome, RunOutcome::Completed);
  options.libraries = false;
  // The same folder is refused once libraries are off, since it has no .srd file outside the
  // library.
  EXPECT_EQ(StartViewedRun(options, files, view).outcome, RunOutcome::Refused);
  EXPECT_EQ(view.errors.back(),
            "There are no .srd files in the specified folder (it holds 1 .pbl library: add "
            "--libraries to read them)");

  // The hint counts what the run would read, in the front end's words.
  files.AddFolder("/f/sub");
  // Together with lib.pbl these make the three libraries of the next hint, which counts those in
  // subfolders only because `subfolders` is on.
  files.AddFile("/f/sub/more.pbl", Library());
  files.AddFile("/f/sub/b.pbl", Library());
  options.subfolders = true;
  options.libraries_choice = "tick \"Read .pbl libraries\"";
  EXPECT_EQ(StartViewedRun(options, files, view).outcome, RunOutcome::Refused);
  // The same sentence as before, but with the plural and with the front end's own words in place
  // of the default "add --libraries".
  EXPECT_EQ(view.errors.back(),
            "There are no .srd files in the specified folder (it holds 3 .pbl libraries: tick "
            "\"Read .pbl libraries\" to read them)");
  files.AddFolder("/g");
  options.folder = "/g";
  EXPECT_EQ(StartViewedRun(options, files, view).outcome, RunOutcome::Refused);
  EXPECT_EQ(view.errors.back(), kNoSourceFilesMessage) << "no libraries, no hint";
}

// PowerBuilder 2025 keeps a library as a folder of exports without a header
// line, each named after its object.
TEST(LibrarySources, AFolderNamedLikeALibraryIsOneAndItsExportsAreNamedAfterTheirFiles) {
  MemoryFileServices files;
  for (const char* folder : {"/f", "/f/app.pbl", "/f/other"}) files.AddFolder(folder);
  // One export starts with a UTF-8 byte order mark and the other does not. Both must be analysed
  // alike and take their object name from the file name, as neither has a header line.
  files.AddFile("/f/app.pbl/d_good.srd", "\xEF\xBB\xBF" + std::string(kGood));
  files.AddFile("/f/app.pbl/d_more.srd", std::string(kGood));
  files.AddFile("/f/other/d_other.srd", std::string(kGood));
  RecordingView view;
  RunOptions options{"/f", false};
  EXPECT_EQ(StartViewedRun(options, files, view).outcome, RunOutcome::Refused);
  EXPECT_EQ(view.errors.back(),
            "There are no .srd files in the specified folder (it holds 1 .pbl library: add "
            "--libraries to read them)");
  options.libraries = true;
  EXPECT_EQ(StartViewedRun(options, files, view).outcome, RunOutcome::Completed);
  // The blank line after the second name closes the list, so the match also shows that
  // /f/other/d_other.srd was not taken.
  EXPECT_TRUE(files.Read("/f/FilesProcessed.txt")
                  .starts_with("app.pbl/d_good.srd\td_good\r\napp.pbl/d_more.srd\td_more\r\n\r\n"))
      << "only the library folder is entered";
}

// Records on which threads the sources were prepared, and the order the run
// told them in.
class ThreadRecordingSink : public RunSink {
 public:
  // Workers may call this at the same time on one sink, so the shared set is changed under the
  // mutex. Each call writes to its own `text`, which needs no lock.
  void Prepare(const SourceToPrepare& source, PreparedText& text) const override {
    text.Part(0) = source.report_name;
    std::lock_guard lock(mutex_);
    threads_.insert(std::this_thread::get_id());
  }
  // `told` is filled without the mutex, so this relies on the run telling its sources one at a
  // time.
  void Source(const SourceEvent& source, const PreparedText& prepared) override {
    told.push_back(std::string(source.report_name));
    // What was prepared for a source reaches the run with that source.
    if (source.state != SourceState::Unreadable && prepared[0] != source.report_name) {
      // The extra line makes `told` differ from the expected names, so a mix-up fails the test's
      // comparison.
      told.push_back("mismatched: " + std::string(prepared[0]));
    }
  }
  std::set<std::thread::id> Threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }
  std::vector<std::string> told;

 private:
  // Mutable, with the set below, because Prepare is const and still has to record its thread.
  mutable std::mutex mutex_;
  mutable std::set<std::thread::id> threads_;
};

// The entries of a library are analysed and prepared by the workers, several
// at once, yet told in the library's order, the same for any number of them;
// a failed entry's copy is the bytes of its export.
TEST(LibrarySources, EntriesArePreparedByTheWorkersAndToldInTheLibrarysOrder) {
  TestLibraryBuilder builder(PblFormat::kUnicode);
  std::vector<std::string> names;
  // The names run from d_e100.srd to d_e159.srd. With three digits in each, name order is also the
  // order of adding.
  for (int i = 0; i < 60; ++i) {
    const std::string name = "d_e" + std::to_string(100 + i) + ".srd";
    names.push_back("lib.pbl/" + name);
    // Every seventh entry fails, starting with i = 3: 3, 10, 17 and so on up to 59, nine in all.
    // The first of them, d_e103.srd, is the one whose copy is compared.
    builder.AddEntry(name, "", builder.Stored(i % 7 == 3 ? kUnbalanced : kGood));
  }
  const std::string bytes = builder.Build().bytes;
  const PblLibrary library = ReadPblLibrary(bytes);
  std::string export_bytes;
  // The expected bytes are taken straight from the parsed library, without a run, and serve both
  // passes below.
  ASSERT_EQ(PblExportFileBytes(library, *FindPblEntry(library, "d_e103.srd"), export_bytes), "");

  for (const int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    // New files for each pass, so that the copy checked at the end was written by this run and not
    // by the one before.
    MemoryFileServices files;
    files.AddFolder("/f");
    files.AddFile("/f/lib.pbl", bytes);
    RecordingView view;
    ThreadRecordingSink sink;
    RunOptions options{"/f", true, jobs};
    options.libraries = true;
    ASSERT_EQ(StartViewedRun(options, files, view, {&sink}).outcome, RunOutcome::Completed);
    // Failed entries are told too, in their place among the others, so all 60 names are expected.
    EXPECT_EQ(sink.told, names);
    const std::set<std::thread::id> threads = sink.Threads();
    if (jobs == 1) {
      // With one job there are no workers: the calling thread must have prepared every entry
      // itself.
      EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
    } else {
      // With four, the calling thread must have prepared none. How many workers took part is not
      // checked, since that depends on how the threads were scheduled.
      EXPECT_FALSE(threads.contains(std::this_thread::get_id()))
          << "an entry was prepared on the run's own thread";
    }
    EXPECT_EQ(files.Read("/f/Error_files/lib.pbl/d_e103.srd"), export_bytes);
  }
}

}  // namespace
}  // namespace colvane
