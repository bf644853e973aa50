/*
 * Checks the copying of failed sources at two levels. The first cases call CopyFailedSource
 * directly with an ErrorFolder of their own, in memory or, for links, on disk, and look at the
 * error text and the state it keeps. The others start whole runs over a temporary folder through
 * TestRun, then compare the files, the warnings and the number of folder creations and copies.
 * What ties them together is the ErrorFolder, whose open handle and list of copies must last for
 * one run and no longer.
 */
#include "run/failed_copies.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/disk_file_services.h"
#include "platform/path_text.h"
#include "testing/memory_file_services.h"
#include "testing/test_folder.h"
#include "testing/test_run.h"

namespace colvane {
namespace {

// A KindTable file whose table block never closes: it fails.
constexpr std::string_view kFailing =
    "$PBExportHeader$d_bad.srd\r\ntable(column=(type=long name=a dbname=\"t.a\" )\r\n";
constexpr std::string_view kGood =
    "$PBExportHeader$d_good.srd\r\ntable(column=(type=long name=a dbname=\"t.a\" ))\r\n";
// There is no table block at all here, which makes the source a skipped one, not a failed one: it
// must never be copied.
constexpr std::string_view kNoTable = "$PBExportHeader$d_plain.srd\r\nrelease 10;\r\n";

// The error folder's state carries from copy to copy within a run only.
TEST(CopyFailedSource, TheFolderIsMadeOnceAndTriedAgainAfterAFailedCreation) {
  MemoryFileServices files;
  files.AddFolder("/f");
  files.AddFile("/f/a.srd", "a");
  // A file under the folder's name makes the creation fail.
  files.AddFile("/f/Error_files", "an ordinary file");
  ErrorFolder folder{"/f/Error_files"};
  FileStatus copy = CopyFailedSource(files, folder, "/f/a.srd", "a.srd");
  EXPECT_FALSE(copy.ok());
  EXPECT_EQ(copy.error, "the folder could not be made (File exists)");
  EXPECT_EQ(folder.open, nullptr);

  // The same ErrorFolder is used again on purpose: its handle stayed null, so the next call must
  // try the creation afresh.
  files.files.erase("/f/Error_files");
  ASSERT_TRUE(CopyFailedSource(files, folder, "/f/a.srd", "a.srd").ok());
  EXPECT_NE(folder.open, nullptr);
  EXPECT_EQ(files.Read("/f/Error_files/a.srd"), "a");
  // The second copy has the same key and the same name as the first, so CheckNotCopiedBefore lets
  // it through; it refuses only a different name with an equal key.
  files.AddFile("/f/a.srd", "a, changed");
  ASSERT_TRUE(CopyFailedSource(files, folder, "/f/a.srd", "a.srd").ok());
  EXPECT_EQ(files.Read("/f/Error_files/a.srd"), "a, changed") << "an older copy is replaced";
}

TEST(CopyFailedSource, ASourceFromASubfolderKeepsItsPathInsideTheErrorFolder) {
  MemoryFileServices files;
  for (const char* folder : {"/f", "/f/a", "/f/a/b"}) files.AddFolder(folder);
  files.AddFile("/f/a/b/x.srd", "x");
  ErrorFolder folder{"/f/Error_files"};
  ASSERT_TRUE(CopyFailedSource(files, folder, "/f/a/b/x.srd", Path("a") / "b" / "x.srd").ok());
  EXPECT_EQ(files.Read("/f/Error_files/a/b/x.srd"), "x");
  // The folder a can be opened, but c is taken by a file. The error must name the path down to the
  // part that failed, not the whole name of the source.
  files.AddFile("/f/Error_files/a/c", "a file where a folder should be");
  files.AddFile("/f/a/c/y.srd", "y");
  FileStatus blocked = CopyFailedSource(files, folder, "/f/a/c/y.srd", Path("a") / "c" / "y.srd");
  EXPECT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error,
            "the folder " + MessageText("/f/Error_files/a/c") + " could not be made (File exists)");

  // A source outside the run folder (a project's library elsewhere) stays inside too.
  files.AddFolder("/lib");
  files.AddFile("/lib/z.srd", "z");
  // The name ../lib/z.srd becomes _up/lib/z.srd, so the folders _up and lib are made inside
  // Error_files.
  ASSERT_TRUE(CopyFailedSource(files, folder, "/lib/z.srd", Path("..") / "lib" / "z.srd").ok());
  EXPECT_EQ(files.Read("/f/Error_files/_up/lib/z.srd"), "z");
  // With its root left out, /lib/z.srd becomes lib/z.srd. That differs from the _up copy above, so
  // both stay side by side.
  ASSERT_TRUE(CopyFailedSource(files, folder, "/lib/z.srd", "/lib/z.srd").ok());
  EXPECT_EQ(files.Read("/f/Error_files/lib/z.srd"), "z");
}

#ifndef _WIN32
// A link at any folder level below Error_files is neither followed nor
// replaced: the copy is refused with the reason, and nothing is written there.
TEST(CopyFailedSource, ALinkBelowTheErrorFolderIsLeftAlone) {
  // The first round puts the link at a, the second makes a real folder a with the link at b, so
  // the check is needed at each level and not just the first.
  for (const Path& linked : {Path("a"), Path("a") / "b"}) {
    SCOPED_TRACE(linked.string());
    TestFolder folder;
    TestFolder elsewhere;
    const Path source = folder.Write("x.srd", "x");
    // For a the parent path is empty, so only Error_files is made; for a/b the folder a is made as
    // well.
    std::filesystem::create_directories(folder.path() / "Error_files" / linked.parent_path());
    std::filesystem::create_directory_symlink(elsewhere.path(),
                                              folder.path() / "Error_files" / linked);
    DiskFileServices disk;
    ErrorFolder errors{folder.path() / "Error_files"};
    const FileStatus copied = CopyFailedSource(disk, errors, source, Path("a") / "b" / "x.srd");
    EXPECT_FALSE(copied.ok());
    EXPECT_EQ(copied.error, "the folder " + MessageText(folder.path() / "Error_files" / linked) +
                                " is a link; nothing is written through it");
    // An empty target shows that nothing went through the link, and the next check that the link
    // itself was not replaced by a folder.
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "Error_files" / linked));
  }
}
#endif

TEST(CopyFailedSource, OptionOffLeavesNoTrace) {
  TestFolder folder;
  folder.Write("bad.srd", kFailing);
  folder.Write("good.srd", kGood);
  TestRun run;
  ASSERT_EQ(run.Start(folder.text(), false), RunOutcome::Completed);
  EXPECT_FALSE(folder.Exists("Error_files"));
  // Only the start is compared, which is enough to show that bad.srd is not listed before the
  // totals.
  EXPECT_TRUE(folder.Read("FilesProcessed.txt").starts_with("good.srd\td_good\r\n\r\nTotal"));
  EXPECT_EQ(folder.Read("ex_cols.txt"), "d_good\r\n\ta\r\n\t\r\n\r\n");
  EXPECT_EQ(run.result.totals.listed, 1);
  // The counts are unsigned, so a sum of zero means that neither operation was tried.
  EXPECT_EQ(run.Calls(FileOp::CreateFolder) + run.Calls(FileOp::CopyFile), 0u);
  EXPECT_TRUE(run.view.warnings.empty());
}

TEST(CopyFailedSource, TwoFailuresMakeTheFolderOnceAndCopyBoth) {
  TestFolder folder;
  folder.Write("bad1.srd", kFailing);
  // The explicit length carries the zero byte along; a string made from the bare literal would end
  // at it. Such bytes show that the copy is not treated as text.
  folder.Write("bad2.srd", std::string(kFailing) + std::string("\xFF\0 bytes as they are", 18));
  folder.Write("good.srd", kGood);
  folder.Write("plain.srd", kNoTable);
  TestRun run;
  ASSERT_EQ(run.Start(folder.text(), true), RunOutcome::Completed);
  EXPECT_EQ(folder.Read("Error_files/bad1.srd"), folder.Read("bad1.srd"));
  EXPECT_EQ(folder.Read("Error_files/bad2.srd"), folder.Read("bad2.srd"));
  EXPECT_EQ(folder.Read("bad1.srd"), kFailing) << "the failed file itself is never touched";
  EXPECT_FALSE(folder.Exists("Error_files/plain.srd")) << "a skipped file is no failure";
  EXPECT_FALSE(folder.Exists("Error_files/good.srd"));
  // The first failure opens the folder and keeps the handle in ErrorFolder, so the second one goes
  // straight to its copy.
  EXPECT_EQ(run.Calls(FileOp::CreateFolder), 1u);
  EXPECT_EQ(run.Calls(FileOp::CopyFile), 2u);
  EXPECT_EQ(run.result.totals.listed, 1);
  EXPECT_EQ(folder.Read("ex_cols.txt"), "d_good\r\n\ta\r\n\t\r\n\r\n");
  EXPECT_TRUE(run.view.warnings.empty());
}

TEST(CopyFailedSource, AFolderFromAnEarlierRunIsUsedAndOlderCopiesReplaced) {
  TestFolder folder;
  folder.Write("bad.srd", kFailing);
  std::filesystem::create_directory(folder.path() / "Error_files");
  // This copy is on disk but not in the new run's list of copies, so it is replaced and not
  // protected as an earlier copy of the same run would be.
  folder.Write("Error_files/bad.srd", "an older copy");
  folder.Write("Error_files/other.srd", "another file's copy");
  TestRun run;
  ASSERT_EQ(run.Start(folder.text(), true), RunOutcome::Completed);
  EXPECT_EQ(folder.Read("Error_files/bad.srd"), kFailing);
  EXPECT_EQ(folder.Read("Error_files/other.srd"), "another file's copy");
  EXPECT_EQ(run.Calls(FileOp::CreateFolder), 0u);
}

TEST(CopyFailedSource, ARunWithoutFailuresMakesNoFolder) {
  TestFolder folder;
  folder.Write("good.srd", kGood);
  folder.Write("plain.srd", kNoTable);
  TestRun run;
  // The copy option is on, yet the folder is only opened or made once a source has failed, and
  // neither of these does.
  ASSERT_EQ(run.Start(folder.text(), true), RunOutcome::Completed);
  EXPECT_FALSE(folder.Exists("Error_files"));
}

TEST(CopyFailedSource, EachRunMakesItsOwnFolder) {
  TestFolder first, second;
  first.Write("bad.srd", kFailing);
  second.Write("bad.srd", kFailing);
  // A handle carried over from the first run would send the second copy into the first folder. The
  // call count runs on over both runs, hence two creations at the end.
  TestRun run;  // one window, two runs
  ASSERT_EQ(run.Start(first.text(), true), RunOutcome::Completed);
  ASSERT_EQ(run.Start(second.text(), true), RunOutcome::Completed);
  EXPECT_EQ(first.Read("Error_files/bad.srd"), kFailing);
  EXPECT_EQ(second.Read("Error_files/bad.srd"), kFailing);
  EXPECT_EQ(run.Calls(FileOp::CreateFolder), 2u);
}

TEST(CopyFailedSource, AnOrdinaryFileNamedErrorFilesGivesAWarningPerFailedFile) {
  TestFolder folder;
  folder.Write("bad1.srd", kFailing);
  folder.Write("bad2.srd", kFailing);
  folder.Write("good.srd", kGood);
  folder.Write("Error_files", "not a folder");
  TestRun run;
  ASSERT_EQ(run.Start(folder.text(), true), RunOutcome::Completed);
  EXPECT_EQ(folder.Read("Error_files"), "not a folder");
  EXPECT_EQ(run.Calls(FileOp::CreateFolder), 2u) << "each failed file tries again";
  ASSERT_EQ(run.view.warnings.size(), 2u);
  const std::string error_folder = (folder.path() / "Error_files").string();
  for (const char* name : {"bad1.srd", "bad2.srd"}) {
    // The warnings come in listing order, so the digit after "bad" picks the index: bad1.srd is 0
    // and bad2.srd is 1.
    const std::string& warning = run.view.warnings[name[3] == '1' ? 0 : 1];
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // the system's own reason in the parentheses is left open.
    EXPECT_EQ(warning.rfind("Could not copy " + (folder.path() / name).string() + " into " +
                                error_folder + ": the folder could not be made (",
                            0),
              0u)
        << warning;
  }
  EXPECT_EQ(folder.Read("ex_cols.txt"), "d_good\r\n\ta\r\n\t\r\n\r\n");
  EXPECT_EQ(run.result.totals.listed, 1);
}

TEST(CopyFailedSource, AFailedCopyGivesAWarningAndTheRunGoesOn) {
  TestFolder folder;
  folder.Write("bad1.srd", kFailing);
  folder.Write("bad2.srd", kFailing);
  TestRun run;
  // The fault matches on part of the path, so it hits bad1.srd and leaves the copy of bad2.srd
  // alone.
  run.files.Add({FileOp::CopyFile, "bad1", "No space left on device"});
  ASSERT_EQ(run.Start(folder.text(), true), RunOutcome::Completed);
  EXPECT_EQ(run.view.warnings,
            std::vector<std::string>{"Could not copy " + (folder.path() / "bad1.srd").string() +
                                     " into " + (folder.path() / "Error_files").string() +
                                     ": No space left on device"});
  // A failed copy does not close the folder: the handle was stored before the copy was tried.
  EXPECT_EQ(run.Calls(FileOp::CreateFolder), 1u) << "the folder is known to exist after the first";
  EXPECT_FALSE(folder.Exists("Error_files/bad1.srd"));
  EXPECT_EQ(folder.Read("Error_files/bad2.srd"), kFailing);
  EXPECT_EQ(run.view.infos.size(), 1u) << "the run completes";
}

TEST(CopyFailedSource, AFailedCreationLeavesErrorFolderMadeFalse) {
  TestFolder folder;
  folder.Write("bad1.srd", kFailing);
  folder.Write("bad2.srd", kFailing);
  TestRun run;
  run.files.Add({FileOp::CreateFolder, "Error_files", "Read-only file system"});
  ASSERT_EQ(run.Start(folder.text(), true), RunOutcome::Completed);
  // The handle stays null after the first failure, so the second source tries again and meets the
  // same fault.
  EXPECT_EQ(run.Calls(FileOp::CreateFolder), 2u);
  // OpenCopyFolder returns its error first, so no copy is even attempted.
  EXPECT_EQ(run.Calls(FileOp::CopyFile), 0u);
  ASSERT_EQ(run.view.warnings.size(), 2u);
  EXPECT_EQ(run.view.warnings[1], "Could not copy " + (folder.path() / "bad2.srd").string() +
                                      " into " + (folder.path() / "Error_files").string() +
                                      ": the folder could not be made (Read-only file system)");
}

}  // namespace
}  // namespace colvane
