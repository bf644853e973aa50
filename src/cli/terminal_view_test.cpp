#include "cli/terminal_view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace colvane {
namespace {

std::string Contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char chunk[256];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
  return text;
}

struct Streams {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ~Streams() {
    std::fclose(out);
    std::fclose(err);
  }
};

TEST(TerminalView, ProgressLineIsRedrawnInPlaceAndEndedBeforeMessages) {
  Streams streams;
  TerminalView view({.quiet = false, .progress = true}, streams.out, streams.err);
  view.ShowFilesListed(2);
  view.ShowFileCount(1);
  view.ShowSeconds(0);
  view.RefreshView();
  view.ShowWarning("Could not read /f/a.srd: Permission denied");
  view.ShowFileCount(2);
  view.ShowSeconds(3);
  view.RefreshView();  // the last file is always drawn
  view.ShowInfo("done", "Complete");
  EXPECT_EQ(Contents(streams.err),
            "\r1 of 2 files [###############...............] 0 s\n"
            "colvane-cli: warning: Could not read /f/a.srd: Permission denied\n"
            "\r2 of 2 files [##############################] 3 s\n");
  EXPECT_EQ(Contents(streams.out), "Complete: done\n");
}

TEST(TerminalView, QuietKeepsErrorsAndWarningsOnly) {
  Streams streams;
  TerminalView view({.quiet = true, .progress = true}, streams.out, streams.err);
  view.ShowFilesListed(1);
  view.ShowFileCount(1);
  view.RefreshView();
  view.ShowWarning("w");
  view.ShowError("e");
  view.ShowInfo("done", "Complete");
  EXPECT_EQ(Contents(streams.err), "colvane-cli: warning: w\ncolvane-cli: error: e\n");
  EXPECT_EQ(Contents(streams.out), "");
}

}  // namespace
}  // namespace colvane
