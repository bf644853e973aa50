// Solutions and projects as written by the IDE, and the files that are not:
// malformed XML names its line, a missing project file its reason.
#include "workspace/workspace_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/disk_file_services.h"
#include "platform/path_text.h"
#include "present/viewed_run.h"
#include "run/folder_run.h"
#include "testing/memory_file_services.h"
#include "testing/recording_view.h"
#include "testing/shared_data.h"
#include "testing/test_folder.h"
#include "testing/utf16_bytes.h"

namespace colvane {
namespace {

// Runs ReadWorkspace over small file trees held in memory, covering path handling, error messages
// and encodings, then over a real solution on disk. The in-memory XML is put together here, and
// resulting paths are compared in a form that does not depend on the system's separator. The disk
// test goes further: it hands each project's libraries to a run and compares the report with that
// of a subfolder run over the same libraries. It is skipped where the shared data is absent.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The paths go into the attribute as they are, so a caller must not pass characters that XML needs
// escaped, such as & or a double quote. Backslashes are plain text in XML.
std::string Project(const std::vector<std::string>& libraries) {
  std::string xml = std::string(kBom) +
                    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n"
                    "<Project>\r\n  <Type Name=\"pb\"/>\r\n  <Libraries AppEntry=\"x\">\r\n";
  for (const std::string& library : libraries) xml += "    <Library Path=\"" + library + "\"/>\r\n";
  return xml + "  </Libraries>\r\n</Project>\r\n";
}

// The second project lies in a subfolder, so its library paths come out right only if they are
// resolved from the project's folder and not from the solution's.
struct Solution {
  MemoryFileServices files;
  Solution() {
    for (const char* folder : {"/w", "/w/sub"}) files.AddFolder(folder);
    files.AddFile("/w/All.pbsln", std::string(kBom) +
                                      "<?xml version=\"1.0\"?>\n<Solution>\n"
                                      "  <Projects Default=\"main app.pbproj\">\n"
                                      "    <Project Path=\"main app.pbproj\"/>\n"
                                      "    <Project Path=\"sub\\Second.pbproj\"/>\n"
                                      "  </Projects>\n</Solution>\n");
    // The second path ends in a backslash; ProjectPath drops a final separator, so "pfc
    // libs\pfcmain.pbl\" is expected back as "pfc libs/pfcmain.pbl".
    files.AddFile("/w/main app.pbproj",
                  Project({"pfc libs\\pfcapp.pbl", "pfc libs\\pfcmain.pbl\\"}));
    // One path below the project, one beside it and one outside the solution: from "sub",
    // "..\..\elsewhere\x.pbl" becomes "sub/../../elsewhere/x.pbl" and, made plain,
    // "../elsewhere/x.pbl".
    files.AddFile("/w/sub/Second.pbproj",
                  Project({"own.pbl", "..\\pfc libs\\pfcmain.pbl", "..\\..\\elsewhere\\x.pbl"}));
  }
};

// generic_string writes forward slashes on Windows too, so one set of expected texts serves every
// system.
std::vector<std::string> Libraries(const ProjectLibraries& project) {
  std::vector<std::string> texts;
  for (const Path& path : project.libraries) texts.push_back(path.generic_string());
  return texts;
}

TEST(ReadWorkspace, ASolutionsProjectsInItsOrderWithLibrariesRelativeToItsFolder) {
  Solution solution;
  const Workspace all = ReadWorkspace(solution.files, "/w/All.pbsln", "");
  ASSERT_EQ(all.status.error, "");
  EXPECT_EQ(all.folder, Path("/w"));
  ASSERT_EQ(all.projects.size(), 2u);
  EXPECT_EQ(all.projects[0].name, "main app");
  EXPECT_EQ(Libraries(all.projects[0]),
            (std::vector<std::string>{"pfc libs/pfcapp.pbl", "pfc libs/pfcmain.pbl"}));
  EXPECT_EQ(all.projects[1].name, "Second");
  EXPECT_EQ(
      Libraries(all.projects[1]),
      (std::vector<std::string>{"sub/own.pbl", "pfc libs/pfcmain.pbl", "../elsewhere/x.pbl"}));

  // The name matches whatever its letter case, but the result keeps the spelling of the project
  // file's name.
  const Workspace picked = ReadWorkspace(solution.files, "/w/All.pbsln", "second");
  ASSERT_EQ(picked.status.error, "");
  ASSERT_EQ(picked.projects.size(), 1u);
  EXPECT_EQ(picked.projects[0].name, "Second");

  // Opened directly, the project's own folder is the base: "sub/own.pbl" becomes "own.pbl", and
  // the paths outside gain one "..".
  const Workspace one = ReadWorkspace(solution.files, "/w/sub/Second.pbproj", "");
  ASSERT_EQ(one.status.error, "");
  EXPECT_EQ(one.folder, Path("/w/sub"));
  EXPECT_EQ(
      Libraries(one.projects[0]),
      (std::vector<std::string>{"own.pbl", "../pfc libs/pfcmain.pbl", "../../elsewhere/x.pbl"}));
}

TEST(ReadWorkspace, WhatCannotBeReadIsAnErrorNamingTheFile) {
  struct Case {
    const char* file;
    std::string bytes;
    std::string project;
    std::string error;
  };
  // The reader spells paths in its errors with MessageText, so the expected texts must do the
  // same.
  const std::string bad = MessageText("/w/bad.pbsln");
  const Case cases[] = {
      {"/w/bad.pbsln", "<Solution>\n  <Projects>\n    <Project Path=\"a.pbproj\">\n</Solution>\n",
       "", bad + " is not well-formed XML (line 4): Start-end tags mismatch"},
      {"/w/bad.pbsln", std::string(kBom) + "<?xml version=\"1.0\"?>\n<Project/>\n", "",
       bad + " is not a PowerBuilder solution (no <Solution> element)"},
      {"/w/bad.pbsln", "<Solution><Projects><Project Path=\"gone.pbproj\"/></Projects></Solution>",
       "", "Could not read " + MessageText("/w/gone.pbproj") + ": No such file or directory"},
      {"/w/bad.pbsln", "<Solution><Projects/></Solution>", "", bad + " names no project"},
      {"/w/bad.pbsln", "<Solution><Projects><Project Path=\"p.pbproj\"/></Projects></Solution>",
       "other", bad + " has no project other (it has p)"},
      {"/w/p.pbproj", "<Project><Libraries/></Project>", "",
       "The project " + MessageText("/w/p.pbproj") + " names no library"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    MemoryFileServices files;
    files.AddFolder("/w");
    files.AddFile("/w/p.pbproj", Project({"a.pbl"}));
    // Must come after the valid p.pbproj: the last case uses the same path and needs its own
    // bytes, with the empty Libraries element, to be the ones read.
    files.AddFile(c.file, c.bytes);
    const Workspace workspace = ReadWorkspace(files, c.file, c.project);
    EXPECT_EQ(workspace.status.error, c.error);
    EXPECT_TRUE(workspace.projects.empty());
  }
}

// A project in UTF-16 names its libraries as one in UTF-8 does, letters
// beyond ASCII too; however deep a file nests, it is read or refused by its line.
TEST(ReadWorkspace, UnicodeProjectsAndDeepNesting) {
  MemoryFileServices files;
  files.AddFolder("/w");
  files.AddFile("/w/u.pbproj",
                Utf16Bytes(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Project>\r\n"
                           u"<Libraries><Library Path=\"caf\u00e9.pbl\"/><Other/>"
                           u"<Library Path=\"x\\\u65e5.pbl\"/></Libraries></Project>\r\n",
                           false));
  const Workspace unicode = ReadWorkspace(files, "/w/u.pbproj", "");
  ASSERT_EQ(unicode.status.error, "");
  ASSERT_EQ(unicode.projects.size(), 1u);
  // Compared as paths, not through Libraries: narrow text on Windows may be unable to hold these
  // letters. Path equality goes by components, so the separator does not matter.
  EXPECT_EQ(unicode.projects[0].libraries,
            (std::vector<Path>{Path(u8"caf\u00e9.pbl"), Path(u8"x/\u65e5.pbl")}));

  std::string deep = "<Project>\n";
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  files.AddFile("/w/deep.pbproj", deep);
  const Workspace refused = ReadWorkspace(files, "/w/deep.pbproj", "");
  EXPECT_TRUE(refused.status.error.starts_with(MessageText("/w/deep.pbproj") +
                                               " is not well-formed XML (line 2)"))
      << refused.status.error;
}

// The DataWindows of a run's ex_cols.txt, each with its columns, sorted.
std::vector<std::string> Blocks(const std::filesystem::path& report) {
  // Binary mode keeps the "\r\n" that the loop below searches for; text mode on Windows would turn
  // it into "\n" and no line would be found.
  std::ifstream in(report, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> blocks;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = text.substr(start, end - start);
    if (line.empty() || line == "\t") continue;
    // A line without a leading tab starts a block and tabbed lines add to it: "d_a", "\tid",
    // "\tname" become "d_a:id,name,". A tabbed line before the first block is dropped, as there is
    // nothing to add it to.
    if (line[0] != '\t') {
      blocks.push_back(line + ":");
    } else if (!blocks.empty()) {
      blocks.back() += line.substr(1) + ",";
    }
  }
  // Only whole blocks are sorted, so the order in which a run meets the libraries does not count,
  // while the order of columns within a block still does.
  std::sort(blocks.begin(), blocks.end());
  return blocks;
}

// The real PowerBuilder 2025 solution, project by project, against a
// --subfolders run over a folder holding only that project's library folders.
TEST(ReadWorkspace, TheRealSolutionGivesWhatItsLibraryFoldersGive) {
  namespace fs = std::filesystem;
  const fs::path shared = SharedData("solutions") / "pfc-2025";
  if (!fs::is_directory(shared)) GTEST_SKIP() << NoSharedData(shared);
  // The run writes its report into the solution's folder, so it works on a copy and leaves the
  // shared data as it was.
  TestFolder copy;
  fs::copy(shared, copy.path(), fs::copy_options::recursive);
  DiskFileServices disk;
  const Workspace all = ReadWorkspace(disk, copy.path() / "PFC.pbsln", "");
  ASSERT_EQ(all.status.error, "");
  ASSERT_EQ(all.projects.size(), 6u);
  for (const ProjectLibraries& project : all.projects) {
    SCOPED_TRACE(project.name);
    const Workspace one = ReadWorkspace(disk, copy.path() / "PFC.pbsln", project.name);
    ASSERT_EQ(one.status.error, "");
    RecordingView view;
    RunOptions options{copy.path(), false, 2};
    options.projects = one.projects;
    const RunResult run = StartViewedRun(options, disk, view);
    ASSERT_EQ(run.outcome, RunOutcome::Completed);
    EXPECT_EQ(run.totals.missing, 0);
    EXPECT_EQ(view.warnings, std::vector<std::string>{}) << "no name twice in one project";

    TestFolder folders;
    // Each library keeps its relative path in the new folder. This relies on the libraries lying
    // inside the solution's folder: one starting with ".." would be copied outside the test
    // folder. The parent is created first because copy does not create it.
    for (const Path& library : project.libraries) {
      fs::create_directories((folders.path() / library).parent_path());
      fs::copy(copy.path() / library, folders.path() / library, fs::copy_options::recursive);
    }
    RecordingView subfolder_view;
    // The same values as for the first run, so that the two differ only in how they find their
    // libraries.
    RunOptions subfolder_options{folders.path(), false, 2};
    subfolder_options.subfolders = true;
    ASSERT_EQ(StartViewedRun(subfolder_options, disk, subfolder_view).outcome,
              RunOutcome::Completed);
    // Read before the next project's turn, whose run reports into the same folder.
    const std::vector<std::string> blocks = Blocks(copy.path() / "ex_cols.txt");
    // Without this, two empty reports would count as a match.
    EXPECT_FALSE(blocks.empty());
    EXPECT_EQ(blocks, Blocks(folders.path() / "ex_cols.txt"));
  }
}

}  // namespace
}  // namespace colvane
