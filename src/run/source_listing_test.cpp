/*
 * Checks which files a folder walk lists, in what order, and how it reports folders it could not
 * list. The trees live in memory, so each expected list is written out by hand or taken from a
 * second run over the same tree. Faults are laid over a finished tree by wrapping it, and the walk
 * then runs against the wrapper. Listings are compared as ordered sequences, so a change in sort
 * order fails these tests just as a lost file does.
 */
#include "run/source_listing.h"

#include <gtest/gtest.h>

#include "testing/faulty_file_services.h"
#include "testing/memory_file_services.h"

namespace colvane {
namespace {

// Uses forward slashes on every platform, so the expected lists can be plain literals.
std::vector<std::string> Texts(const std::vector<Path>& paths) {
  std::vector<std::string> texts;
  for (const Path& path : paths) texts.push_back(path.generic_string());
  return texts;
}

// A workspace as source control keeps it: exports per library, libraries
// beside them (as files, and as folders of exports), and folders a walk must
// stay out of.
void MakeWorkspace(MemoryFileServices& files) {
  for (const char* folder :
       {"/w", "/w/ws_objects", "/w/ws_objects/b.pbl.src", "/w/ws_objects/a.pbl.src", "/w/.git",
        "/w/_BackupFiles", "/w/Error_files", "/w/sub", "/w/sub/Error_files", "/w/app.pbl",
        "/w/app.pbl/inner", "/w/sub/deep.pbl", "/w/ws_objects/sub",
        "/w/ws_objects/sub/deep.pbl.src"}) {
    files.AddFolder(folder);
  }
  // The .srw files must never appear in a listing, while d_a1.SRD must, since the extension
  // matches in either case. Error_files appears both at the top and under sub because only the top
  // one is left out.
  for (const char* file :
       {"/w/z.srd", "/w/a.pbl", "/w/ws_objects/b.pbl.src/d_b.srd",
        "/w/ws_objects/a.pbl.src/d_a2.srd", "/w/ws_objects/a.pbl.src/d_a1.SRD",
        "/w/ws_objects/a.pbl.src/w_main.srw", "/w/.git/x.srd", "/w/_BackupFiles/d_a1.srd",
        "/w/Error_files/old.srd", "/w/sub/Error_files/kept.srd", "/w/sub/lib.pbl", "/w/sub.srd",
        "/w/app.pbl/d_c.srd", "/w/app.pbl/w_c.srw", "/w/app.pbl/inner/d_in.srd",
        "/w/sub/deep.pbl/d_d.srd", "/w/ws_objects/sub/deep.pbl.src/d_d.srd"}) {
    files.AddFile(file, "x");
  }
}

TEST(ListSources, OptionsDecideWhatIsListedAndTheOrderIsComponentByComponent) {
  struct Case {
    ListingOptions options;
    std::vector<std::string> paths;
    // A row that omits this expects no mirrors at all.
    std::vector<std::string> mirrors = {};
  };
  // Options are given as subfolders, then libraries. The order differs from a plain string sort:
  // '.' comes before '/', which would put sub.srd ahead of sub/deep.pbl/d_d.srd, yet the contents
  // of sub come first. Case is ignored as well, so deep.pbl precedes Error_files.
  const Case cases[] = {
      {{false, false}, {"sub.srd", "z.srd"}},
      // A library folder's own exports only, as a library file's entries.
      {{false, true}, {"a.pbl", "app.pbl/d_c.srd", "sub.srd", "z.srd"}},
      {{true, false},
       {"app.pbl/d_c.srd", "app.pbl/inner/d_in.srd", "sub/deep.pbl/d_d.srd",
        "sub/Error_files/kept.srd", "sub.srd", "ws_objects/a.pbl.src/d_a1.SRD",
        "ws_objects/a.pbl.src/d_a2.srd", "ws_objects/b.pbl.src/d_b.srd",
        "ws_objects/sub/deep.pbl.src/d_d.srd", "z.srd"}},
      // The IDE's exports of a library read in the same run are left out,
      // those of a library the run does not read (b.pbl) are not.
      {{true, true},
       {"a.pbl", "app.pbl/d_c.srd", "app.pbl/inner/d_in.srd", "sub/deep.pbl/d_d.srd",
        "sub/Error_files/kept.srd", "sub/lib.pbl", "sub.srd", "ws_objects/b.pbl.src/d_b.srd",
        "z.srd"},
       {"ws_objects/a.pbl.src", "ws_objects/sub/deep.pbl.src"}},
  };
  for (const Case& c : cases) {
    MemoryFileServices files;
    MakeWorkspace(files);
    SourceListing listing = ListSources(files, "/w", c.options);
    EXPECT_EQ(Texts(listing.paths), c.paths)
        << "subfolders " << c.options.subfolders << ", libraries " << c.options.libraries;
    EXPECT_EQ(Texts(listing.mirrors), c.mirrors);
    EXPECT_TRUE(listing.problems.empty());
  }
}

TEST(ListSources, AFolderThatCannotBeListedWholeIsNamedAndTheWalkGoesOn) {
  MemoryFileServices memory;
  MakeWorkspace(memory);
  FaultyFileServices files(memory);
  // The rule gives only the end of the path; the problem reported must carry the full one.
  files.Add({FileOp::ListSubfolders, "ws_objects", "Input/output error"});
  SourceListing listing = ListSources(files, "/w", {true, false});
  ASSERT_EQ(listing.problems.size(), 1u);
  EXPECT_EQ(listing.problems[0].folder, Path("/w/ws_objects"));
  EXPECT_EQ(listing.problems[0].reason, "Input/output error");
  // z.srd sorts last, so finding it there shows that the failure under ws_objects did not cut the
  // listing short.
  EXPECT_EQ(Texts(listing.paths).back(), "z.srd");
}

TEST(ListSources, ATreeListedSideBySideGivesTheListingOfOneThread) {
  // A wide and deep tree, some of whose folders cannot be listed whole.
  MemoryFileServices memory;
  memory.AddFolder("/t");
  // Makes 40 * (1 + 5 * 2) = 440 listable files; the faults below may hide some, but more than 400
  // must remain.
  for (int top = 0; top < 40; ++top) {
    const std::string outer = "/t/f" + std::to_string(top);
    memory.AddFolder(outer);
    memory.AddFile(outer + ".srd", "x");
    for (int inner = 0; inner < 5; ++inner) {
      const std::string folder = outer + "/g" + std::to_string(inner);
      memory.AddFolder(folder);
      memory.AddFile(folder + "/d_" + std::to_string(inner) + ".srd", "x");
      memory.AddFile(folder + "/lib.pbl", "x");
    }
  }
  FaultyFileServices files(memory);
  for (const char* folder : {"f3", "f17/g2", "f39/g4"}) {
    files.Add({FileOp::ListSubfolders, folder, "Input/output error"});
    files.Add({FileOp::ListMatchingNames, folder, "Permission denied"});
  }
  // The third option is the number of workers; one worker gives the reference listing.
  const SourceListing alone = ListSources(files, "/t", {true, true, 1});
  ASSERT_GT(alone.paths.size(), 400u);
  // Each of the three folders: its files, and its subfolders.
  ASSERT_GE(alone.problems.size(), 3u * 2u);
  for (int workers : {2, 8}) {
    const SourceListing together = ListSources(files, "/t", {true, true, workers});
    EXPECT_EQ(Texts(together.paths), Texts(alone.paths)) << workers << " workers";
    // Equal sizes are asserted first because the loop indexes both lists. Comparing by position
    // also requires the order of problems not to depend on thread timing.
    ASSERT_EQ(together.problems.size(), alone.problems.size()) << workers << " workers";
    for (size_t i = 0; i < alone.problems.size(); ++i) {
      EXPECT_EQ(together.problems[i].folder, alone.problems[i].folder) << i;
      EXPECT_EQ(together.problems[i].reason, alone.problems[i].reason) << i;
    }
  }
}

TEST(ListSources, SkippedFolders) {
  // The two spellings of the backup folder show that case does not matter.
  for (const char* name : {".git", ".svn", ".hidden", "_BackupFiles", "_backupfiles"}) {
    EXPECT_TRUE(IsSkippedFolder(name, false)) << name;
  }
  // The flag says whether the folder lies directly in the folder the run was given.
  EXPECT_TRUE(IsSkippedFolder("Error_files", true));
  EXPECT_FALSE(IsSkippedFolder("Error_files", false)) << "only the run's own is left out";
  EXPECT_FALSE(IsSkippedFolder("ws_objects", true));
}

}  // namespace
}  // namespace colvane
