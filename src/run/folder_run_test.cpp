/*
 * Drives whole runs and checks what they leave: the outcome, what the recording view was told, the
 * totals and the bytes of the reports. The earlier tests work in real folders, through TestRun,
 * which can be given failures to raise, or through DiskFileServices directly; the later ones
 * mostly use MemoryRun, whose files live in memory under /f. Many sources are kSkipped, so that a
 * run completes with empty reports and one matter can be watched alone. A test that starts a
 * second run on the same object first puts in a fresh RecordingView, since the view gathers what
 * it is told.
 */
#include "run/folder_run.h"
#include "present/run_messages.h"
#include "present/viewed_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/disk_file_services.h"
#include "testing/faulty_file_services.h"
#include "testing/memory_file_services.h"
#include "testing/recording_view.h"
#include "testing/test_folder.h"
#include "testing/test_run.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace colvane {
namespace {

// A source without a table block: every run skips it.
constexpr std::string_view kSkipped = "$PBExportHeader$d_plain.srd\r\nrelease 10;\r\n";

TEST(FolderRunRefusals, MissingFolderShowsTheMessageAndWritesNothing) {
  TestFolder parent;
  struct Case {
    std::string text;
    std::string message;
  };
  const std::string missing = (parent.path() / "nowhere").string();
  const std::string file = parent.Write("file.srd", kSkipped).string();
  // Spaces alone are trimmed to nothing and get the message of the empty text. A tab is not
  // trimmed: the last case names a folder that exists, yet with the tab in front it is looked for
  // as written and not found.
  for (const Case& c :
       {Case{missing, " The folder " + missing + " does not exist"},
        Case{file, file + " is a file, not a folder"}, Case{"", kNoFolderMessage},
        Case{"   ", kNoFolderMessage},
        Case{"\t" + parent.text(), " The folder \t" + parent.text() + " does not exist"}}) {
    TestRun run;
    EXPECT_EQ(run.Start(c.text), RunOutcome::Refused);
    EXPECT_EQ(run.view.errors, std::vector<std::string>{c.message});
    EXPECT_TRUE(run.view.counts.empty());
    EXPECT_TRUE(run.view.infos.empty());
  }
  // The one entry is file.srd, written above, so no refusal left a report or a folder beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(parent.path()), {}), 1);
}

// Each entry misses being a source in its own way: another ending, .srd not at the end, and a
// folder with a source's name. The refusal comes before any report is staged, so the earlier
// ex_cols.txt keeps its bytes.
TEST(FolderRunRefusals, FolderWithoutSourcesKeepsEarlierReports) {
  TestFolder folder;
  folder.Write("ex_cols.txt", "earlier\r\n");
  folder.Write("notes.txt", "x");
  folder.Write("d_x.srd.bak", "x");
  std::filesystem::create_directory(folder.path() / "sub.srd");
  TestRun run;
  EXPECT_EQ(run.Start(folder.text()), RunOutcome::Refused);
  EXPECT_EQ(run.view.errors, std::vector<std::string>{kNoSourceFilesMessage});
  // The wording is spelled out beside the constant, so that a change to the constant alone fails
  // here.
  EXPECT_EQ(run.view.errors[0], "There are no .srd files in the specified folder");
  EXPECT_EQ(folder.Read("ex_cols.txt"), "earlier\r\n");
  EXPECT_FALSE(folder.Exists("FilesProcessed.txt"));
}

TEST(FolderRun, SkippedFilesStillCompleteWithEmptyReports) {
  TestFolder folder;
  folder.Write("b.srd", kSkipped);
  folder.Write("A.SRD", kSkipped);
  folder.Write("c.Srd", kSkipped);
  TestRun run;
  // Blanks around the folder text are trimmed.
  EXPECT_EQ(run.Start("  " + folder.text() + " "), RunOutcome::Completed);

  // A skipped file takes its number like any other; the count tells files taken, not files listed.
  EXPECT_EQ(run.view.counts, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(run.view.seconds.size(), 3u);
  EXPECT_EQ(run.view.refreshes, 3);
  EXPECT_EQ(run.view.listed, 3);
  EXPECT_TRUE(run.view.errors.empty());
  ASSERT_EQ(run.view.infos.size(), 1u);
  EXPECT_EQ(run.view.infos[0].first,
            "Extraction process complete. Verify ex_cols.txt file in the folder\n"
            "3 files read: 0 listed, 3 not a table DataWindow");
  EXPECT_EQ(run.view.infos[0].second, "Complete");

  // With nothing listed the report is still written and holds one line end, the same one that
  // follows the last block when there are blocks.
  EXPECT_EQ(folder.Read("ex_cols.txt"), "\r\n");
  std::string processed = folder.Read("FilesProcessed.txt");
  // A match looked for from position 0 backwards can only be at the start, so this tests a prefix.
  // The total is 0 although three files were read: skipped ones do not enter it.
  EXPECT_EQ(processed.rfind("\r\nTotal Files processed: 0\r\nStart Time: ", 0), 0u) << processed;
  EXPECT_NE(processed.find("\r\nEnd Time: "), std::string::npos);
  EXPECT_TRUE(processed.ends_with("\r\nTotal Seconds: 0\r\n")) << processed;
  EXPECT_FALSE(folder.Exists("Error_files"));
  EXPECT_TRUE(run.result.times.end.has_value());
}

TEST(FolderRun, ListsOnlyVisibleRegularSourceFilesInNameOrder) {
#ifdef _WIN32
  GTEST_SKIP() << "links and dot-names are POSIX matters; windows_test.cpp has the Windows listing";
#endif
  TestFolder folder;
  for (const char* name :
       {"b.srd", "A.srd", "a.srd", "B2.SRD", "_z.srd", "zz.srd", "\xC3\xA9.srd"}) {
    folder.Write(name, kSkipped);
  }
  // Of the entries from here on, only link.srd is listed, under its own name, because it leads to
  // a regular file. The others are hidden, have the wrong ending, are folders, lie in a folder
  // below, or are links that lead to no file.
  folder.Write(".hidden.srd", kSkipped);
  folder.Write("d.srd.txt", kSkipped);
  folder.Write("dsrd", kSkipped);
  std::filesystem::create_directory(folder.path() / "folder.srd");
  std::filesystem::create_directory(folder.path() / "Error_files");
  folder.Write("Error_files/old.srd", kSkipped);
  std::filesystem::create_symlink(folder.path() / "zz.srd", folder.path() / "link.srd");
  std::filesystem::create_symlink(folder.path() / "gone", folder.path() / "dangling.srd");
  // A link to itself is no dangling link: what it is cannot be told.
  std::filesystem::create_symlink(folder.path() / "loop.srd", folder.path() / "loop.srd");

  // The listing is asked directly first, for its order and for what it could not examine; the run
  // below then shows what becomes of that entry.
  DiskFileServices disk;
  Listing listing = disk.ListMatchingNames(folder.path(), ".srd");
  ASSERT_TRUE(listing.status.ok());
  // Letters compare as small ones: "_" is 95 and "a" 97, so _z.srd comes first, where capitals
  // ("A" is 65) would put it after them. b.srd comes before B2.SRD because "." is 46 and "2" is
  // 50.
  std::vector<std::string> names;
  for (const Path& name : listing.names) names.push_back(name.string());
  // ASCII letters without case, ties by bytes ("A" before "a"), bytes from 128 up last.
  EXPECT_EQ(names, (std::vector<std::string>{"_z.srd", "A.srd", "a.srd", "b.srd", "B2.SRD",
                                             "link.srd", "zz.srd", "\xC3\xA9.srd"}));
  ASSERT_EQ(listing.unexamined.size(), 1u);
  EXPECT_EQ(listing.unexamined[0].name, "loop.srd");
  EXPECT_EQ(listing.unexamined[0].reason, "Too many levels of symbolic links");

  TestRun run;
  ASSERT_EQ(run.Start(folder.text()), RunOutcome::Completed);
  EXPECT_EQ(run.view.warnings,
            std::vector<std::string>{"Could not examine " + (folder.path() / "loop.srd").string() +
                                     ": Too many levels of symbolic links"});
  // The eight listed names; loop.srd gets a warning but is not counted as seen.
  EXPECT_EQ(run.result.totals.seen, 8);
}

TEST(FolderRun, UnreadableFileIsCountedWarnedAboutAndSkipped) {
  TestFolder folder;
  folder.Write("a.srd", kSkipped);
  folder.Write("b.srd", kSkipped);
  folder.Write("c.srd", kSkipped);
  TestRun run;
  // Two ways to fail: b.srd gets a planned error whose reason must come back word for word, while
  // c.srd is really removed, so its reason is the system's own text and only the start of that
  // warning is compared.
  run.files.Add({FileOp::ReadWholeFile, "b.srd", "Permission denied"});
  // c.srd disappears between the listing and its turn.
  run.files.before_read = [&](const Path& path) {
    if (path.filename() == "c.srd") std::filesystem::remove(path);
  };

  EXPECT_EQ(run.Start(folder.text()), RunOutcome::Completed);
  EXPECT_EQ(run.view.counts, (std::vector<std::int64_t>{1, 2, 3}));
  ASSERT_EQ(run.view.warnings.size(), 2u);
  EXPECT_EQ(run.view.warnings[0],
            "Could not read " + (folder.path() / "b.srd").string() + ": Permission denied");
  EXPECT_TRUE(run.view.warnings[1].starts_with("Could not read " +
                                               (folder.path() / "c.srd").string() + ": "))
      << run.view.warnings[1];
  EXPECT_EQ(run.view.infos.size(), 1u);
  EXPECT_EQ(folder.Read("ex_cols.txt"), "\r\n");
}

TEST(FolderRun, AListingCutShortIsWarnedAboutAndTheListedFilesAreRun) {
  TestFolder folder;
  folder.Write("a.srd", kSkipped);
  folder.Write("b.srd", kSkipped);
  TestRun run;
  // The listing reports an error and still hands over the names it found. That makes a warning,
  // not a refusal: both files are run and the reports are put in place.
  run.files.Add({FileOp::ListMatchingNames, "", "Input/output error"});
  EXPECT_EQ(run.Start(folder.text()), RunOutcome::Completed);
  EXPECT_EQ(run.view.warnings, std::vector<std::string>{"Could not list every file of " +
                                                        folder.text() + ": Input/output error"});
  EXPECT_EQ(run.view.counts, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(run.view.infos.size(), 1u);
  EXPECT_EQ(folder.Read("ex_cols.txt"), "\r\n");
}

TEST(FolderRun, ReportsThatCannotBeWrittenAreAnErrorNotACompletion) {
  TestFolder folder;
  folder.Write("a.srd", kSkipped);
  folder.Write("FilesProcessed.txt", "earlier\r\n");
  TestRun run;
  // Only one of the two reports fails, yet neither is put in place: the earlier FilesProcessed.txt
  // keeps its bytes and ex_cols.txt, which had no trouble of its own, does not appear.
  run.files.Add({FileOp::WriteReportLine, "FilesProcessed", "No space left on device", 4});
  EXPECT_EQ(run.Start(folder.text()), RunOutcome::ReportsFailed);
  EXPECT_TRUE(run.view.infos.empty());
  ASSERT_EQ(run.view.errors.size(), 1u);
  EXPECT_EQ(run.view.errors[0], "Could not write " +
                                    (folder.path() / "FilesProcessed.txt").string() +
                                    ": No space left on device");
  EXPECT_EQ(folder.Read("FilesProcessed.txt"), "earlier\r\n");
  EXPECT_FALSE(folder.Exists("ex_cols.txt"));
}

TEST(FolderRun, ASecondRunStartsAfreshAndCountsFromOne) {
  TestFolder first;
  TestFolder second;
  first.Write("a.srd", kSkipped);
  first.Write("b.srd", kSkipped);
  second.Write("c.srd", kSkipped);
  TestRun run;
  ASSERT_EQ(run.Start(first.text()), RunOutcome::Completed);
  // The view would otherwise still hold the counts 1 and 2 of the first run. The totals need no
  // such reset: seen must be 1 afterwards, not 3.
  run.view = RecordingView();
  ASSERT_EQ(run.Start(second.text(), false), RunOutcome::Completed);
  EXPECT_EQ(run.view.counts, std::vector<std::int64_t>{1});
  EXPECT_EQ(run.result.totals.seen, 1);
  EXPECT_EQ(second.Read("ex_cols.txt"), "\r\n");
  EXPECT_NE(second.Read("FilesProcessed.txt").find("Total Files processed: 0\r\n"),
            std::string::npos);
}

#ifndef _WIN32
// What a run killed part-way left in its folder goes at the next run there,
// found by that run's listing of the folder whatever it lists; a temporary
// of a process that still runs, and any in a folder below, stay.
TEST(FolderRun, TemporariesThatAKilledRunLeftGoAtTheNextRun) {
  // Gives a process number that no longer belongs to a running process. The child must be waited
  // for, since until then its number stays taken; _exit leaves at once, without running the exit
  // handlers or flushing the buffers copied from the test.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  // A temporary is named by a dot, the report's name, the number of the process that made it, and
  // this tail. The number alone tells the two files apart: the ended child's is stale, this test's
  // own is still running.
  const std::string tail = ".0123456789abcdef.colvane-tmp";
  const std::string stale = ".ex_cols.txt." + std::to_string(child) + tail;
  const std::string running = ".ex_cols.csv." + std::to_string(::getpid()) + tail;
  for (const bool subfolders : {false, true}) {
    for (const bool libraries : {false, true}) {
      SCOPED_TRACE(std::string(subfolders ? "--subfolders" : "") +
                   (libraries ? " --libraries" : ""));
      TestFolder folder;
      folder.Write("a.srd", kSkipped);
      folder.Write(stale, "x");
      folder.Write(running, "x");
      std::filesystem::create_directory(folder.path() / "sub");
      folder.Write(Path("sub") / stale, "x");
      DiskFileServices disk;
      RecordingView view;
      RunOptions options{folder.path(), true, 1};
      options.subfolders = subfolders;
      options.libraries = libraries;
      ASSERT_EQ(StartViewedRun(options, disk, view).outcome, RunOutcome::Completed);
      EXPECT_FALSE(folder.Exists(stale));
      EXPECT_TRUE(folder.Exists(running));
      // Stays even with subfolders on, when the run does list sub: only the run's own folder is
      // cleared.
      EXPECT_TRUE(folder.Exists(Path("sub") / stale));
      EXPECT_EQ(folder.Read("ex_cols.txt"), "\r\n");
    }
  }
}
#endif

TEST(FolderRun, SourceFilesAreNeverWritten) {
  TestFolder folder;
  folder.Write("a.srd", kSkipped);
  // The time is compared as well as the bytes, because writing the same bytes again would leave
  // the text equal.
  auto before = std::filesystem::last_write_time(folder.path() / "a.srd");
  TestRun run;
  ASSERT_EQ(run.Start(folder.text()), RunOutcome::Completed);
  EXPECT_EQ(folder.Read("a.srd"), kSkipped);
  EXPECT_EQ(std::filesystem::last_write_time(folder.path() / "a.srd"), before);
  // The recorded calls close the gap that a coarse file clock could leave: reading is the only
  // operation a.srd may appear in.
  for (const auto& [op, path] : run.files.calls) {
    if (path.filename() == "a.srd") {
      EXPECT_EQ(op, FileOp::ReadWholeFile);
    }
  }
}

#ifndef _WIN32
// The files a run has asked to be read ahead are held open only until they
// are read or the run ends: a run stopped part-way through a batch closes them.
TEST(FolderRun, AStopMidBatchLeavesNoPrefetchedFileOpen) {
  // Walking this folder opens a descriptor of its own, which is in each count alike and so drops
  // out of the comparisons.
  auto open_descriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
  };
  // The run asks StopRequested while it is still going, so counting there catches files held open
  // part-way, which a count after the end could not show.
  struct CountingView : RecordingView {
    std::function<long()> count;
    long most = 0;
    bool StopRequested() override {
      most = std::max(most, count());
      return RecordingView::StopRequested();
    }
  };
  TestFolder folder;
  // The numbers 1000 to 1199 have the same width, so name order is number order. A stop after 5
  // leaves far more files untaken than taken.
  for (int i = 0; i < 200; ++i) folder.Write("f" + std::to_string(1000 + i) + ".srd", kSkipped);
  for (const int jobs : {1, 8}) {
    SCOPED_TRACE(jobs);
    DiskFileServices disk;
    CountingView view;
    view.count = open_descriptors;
    view.stop_after = 5;
    const long before = open_descriptors();
    ASSERT_EQ(StartViewedRun({folder.path(), false, jobs}, disk, view).outcome,
              RunOutcome::Stopped);
    // Counted while disk is still alive, so the closing must be the run's work and cannot be left
    // to the destructor of the file services.
    EXPECT_EQ(open_descriptors(), before);
    // One file after another, the batch's files are open while the run is in it.
    if (jobs == 1) {
      // Proves that the check above had something to close; if nothing were opened ahead, it would
      // pass idly.
      EXPECT_GT(view.most, before + 10);
    }
  }
}
#endif

// The run's logic over files held in memory: what each source becomes, in
// the reports, the view and the totals.
struct MemoryRun {
  MemoryFileServices files;
  RecordingView view;
  RunResult result;

  // The folder has to exist before a start, or the run would be refused.
  MemoryRun() { files.AddFolder("/f"); }
  // The files stay between calls, so a second Start meets the reports and copies of the first.
  RunOutcome Start(bool copy = true, int jobs = 1, bool subfolders = false) {
    RunOptions options{"/f", copy, jobs};
    options.subfolders = subfolders;
    result = StartViewedRun(options, files, view);
    return result.outcome;
  }
};

// The second column has no dbname and is listed all the same, by its name. The DataWindow's name,
// d_emp, comes from the header line and not from the file's name.
constexpr std::string_view kListed =
    "$PBExportHeader$d_emp.srd\r\ntable(column=(name=id dbname=\"e.id\" ) column=(name=nm ))\r\n";
// Has the words of a table block but no parenthesis after "table", so it counts as failed, where
// kSkipped, without those words, is merely not a table.
constexpr std::string_view kNoBlock = "$PBExportHeader$d_nb.srd\r\ntable column dbname\r\n";
// Two parentheses open and one closes, so the block never ends.
constexpr std::string_view kUnbalanced =
    "$PBExportHeader$d_ub.srd\r\ntable(column=(name=a dbname=\"t.a\" )\r\n";

TEST(FolderRunInMemory, EachSourceGivesItsLineItsBlockAndItsCount) {
  // The same text, order and totals are expected for any number of workers: they only read and
  // analyse ahead, and the results are told in listing order.
  for (int jobs : {1, 2, 8}) {
    SCOPED_TRACE(jobs);
    MemoryRun run;
    run.files.AddFile("/f/a.srd", std::string(kListed));
    run.files.AddFile("/f/b.srd", std::string(kNoBlock));
    run.files.AddFile("/f/c.srd", std::string(kUnbalanced));
    run.files.AddFile("/f/d.srd", std::string(kSkipped));
    ASSERT_EQ(run.Start(true, jobs), RunOutcome::Completed);

    EXPECT_EQ(run.view.file_lines,
              (std::vector<std::string>{
                  "a.srd: 2 columns listed", "b.srd: failed: no table block, copied to Error_files",
                  "c.srd: failed: unbalanced table block, copied to Error_files",
                  "d.srd: not a table DataWindow"}));
    EXPECT_EQ(run.view.blocks, std::vector<std::string>{"d_emp\r\n\tid\r\n\tnm\r\n\t\r\n"});
    EXPECT_EQ(run.files.Read("/f/ex_cols.txt"), "d_emp\r\n\tid\r\n\tnm\r\n\t\r\n\r\n");
    EXPECT_TRUE(run.files.Read("/f/FilesProcessed.txt").starts_with("a.srd\td_emp\r\n\r\n"));
    EXPECT_EQ(run.files.Read("/f/Error_files/b.srd"), kNoBlock);
    EXPECT_EQ(run.files.Read("/f/Error_files/c.srd"), kUnbalanced);
    ASSERT_EQ(run.view.infos.size(), 1u);
    EXPECT_EQ(run.view.infos[0].first,
              std::string(kCompleteMessage) +
                  "\n4 files read: 1 listed, 2 failed and copied to Error_files, 1 not a table "
                  "DataWindow");
    // The parts add up to seen: 1 listed, 2 failed, 1 not a table and 0 unreadable make 4. Copied
    // is a share of failed and is not added again.
    const RunTotals& totals = run.result.totals;
    EXPECT_EQ(std::vector<std::int64_t>({totals.seen, totals.listed, totals.failed, totals.copied,
                                         totals.not_table, totals.unreadable}),
              std::vector<std::int64_t>({4, 1, 2, 2, 1, 0}));
  }
}

TEST(FolderRunInMemory, SubfoldersGiveRelativeNamesAndCopiesKeepTheirPaths) {
  MemoryRun run;
  for (const char* folder : {"/f/a", "/f/b", "/f/c"}) run.files.AddFolder(folder);
  run.files.AddFile("/f/a/x.srd", std::string(kListed));
  run.files.AddFile("/f/b/y.srd", std::string(kListed));
  run.files.AddFile("/f/c/w.srd", std::string(kListed));
  run.files.AddFile("/f/b/z.srd", std::string(kUnbalanced));
  run.files.AddFile("/f/top.srd", std::string(kSkipped));

  ASSERT_EQ(run.Start(true, 1, false), RunOutcome::Completed);
  EXPECT_EQ(run.view.file_lines, std::vector<std::string>{"top.srd: not a table DataWindow"})
      << "without the switch the run stays in its folder";

  run.view = RecordingView();
  ASSERT_EQ(run.Start(true, 1, true), RunOutcome::Completed);
  // The reports of one workspace are the same on every system; messages name
  // paths as the system writes them.
  EXPECT_TRUE(run.files.Read("/f/FilesProcessed.txt")
                  .starts_with("a/x.srd\td_emp\r\nb/y.srd\td_emp\r\nc/w.srd\td_emp\r\n\r\n"));
#ifdef _WIN32
  const std::string a_x = "a\\x.srd", b_y = "b\\y.srd", b_z = "b\\z.srd", c_w = "c\\w.srd";
#else
  const std::string a_x = "a/x.srd", b_y = "b/y.srd", b_z = "b/z.srd", c_w = "c/w.srd";
#endif
  // The order is a/x, b/y, b/z, c/w, top, so index 2 is the unbalanced b/z.srd. Its copy keeps the
  // folder b, which keeps equal names from different folders apart.
  EXPECT_EQ(run.view.file_lines[0], a_x + ": 2 columns listed");
  EXPECT_EQ(run.view.file_lines[2],
            b_z + ": failed: unbalanced table block, copied to Error_files");
  EXPECT_EQ(run.files.Read("/f/Error_files/b/z.srd"), kUnbalanced);
  // One warning for the name, naming each of its places once, when every source is taken.
  const std::string duplicate = "The DataWindow d_emp is in " + a_x + ", " + b_y + " and " + c_w;
  EXPECT_EQ(run.view.warnings, std::vector<std::string>{duplicate});
  // The events hold lines and warnings in one sequence, so their places can be compared. A warning
  // given as soon as b/y.srd repeated the name would stand before the line of c/w.srd and fail
  // here.
  const auto warned =
      std::find(run.view.events.begin(), run.view.events.end(), "warning " + duplicate);
  const auto last_line = std::find(run.view.events.begin(), run.view.events.end(),
                                   "line " + c_w + ": 2 columns listed");
  EXPECT_LT(last_line, warned);
}

TEST(FolderRunInMemory, SummaryLineSaysWhatWasNotCopiedOrRead) {
  struct Case {
    RunTotals totals;
    const char* line;
  };
  // Rows without names give seen, listed, failed, copied, not_table and unreadable. Listed is
  // shown even at 0, while the other parts are left out at 0. Unused differs: set to 0 it is
  // shown, and only when not set is it left out.
  const Case cases[] = {
      {{1, 1, 0, 0, 0, 0}, "1 file read: 1 listed"},
      {{3, 0, 2, 0, 0, 1}, "3 files read: 0 listed, 2 failed, 1 could not be read"},
      {{3, 1, 2, 1, 0, 0}, "3 files read: 1 listed, 2 failed (1 copied to Error_files)"},
      // With uses: the other exports read, and the DataWindows nothing uses.
      {{.seen = 3, .listed = 1, .exports = 2, .unused = 1},
       "3 files read: 1 listed, 2 other exports; 1 DataWindow unused"},
      {{.seen = 3, .listed = 3, .unused = 0}, "3 files read: 3 listed; 0 DataWindows unused"},
  };
  for (const Case& c : cases) EXPECT_EQ(SummaryLine(c.totals), c.line);
}

TEST(FolderRunInMemory, AStopRequestEndsTheRunBeforeTheNextFileAndWritesNothing) {
  // With workers too: they are stopped and waited for, and nothing is written.
  for (int jobs : {1, 8}) {
    SCOPED_TRACE(jobs);
    MemoryRun run;
    for (const char* name : {"/f/a.srd", "/f/b.srd", "/f/c.srd"}) {
      run.files.AddFile(name, std::string(kListed));
    }
    run.files.AddFile("/f/ex_cols.txt", "earlier");
    // Two files are taken and the third is not counted, even if a worker has already read it
    // ahead. A stop is neither a completion nor an error, so the view gets no closing message of
    // either kind.
    run.view.stop_after = 2;
    ASSERT_EQ(run.Start(true, jobs), RunOutcome::Stopped);
    EXPECT_EQ(run.view.counts, (std::vector<std::int64_t>{1, 2}));
    EXPECT_TRUE(run.view.infos.empty());
    EXPECT_TRUE(run.view.errors.empty());
    EXPECT_EQ(run.files.Read("/f/ex_cols.txt"), "earlier");
    EXPECT_EQ(run.files.files.count("/f/FilesProcessed.txt"), 0u);
  }
}

}  // namespace
}  // namespace colvane
