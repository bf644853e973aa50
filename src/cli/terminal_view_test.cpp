/*
 * Feeds the view file counts, seconds and messages, then compares what reached each stream with
 * exact text. Two temporary files stand for the standard streams where the raw bytes matter,
 * control characters included; a pseudo-terminal serves where only the lines left on screen count.
 * In each test the streams are made before the view and closed after it, because the view's
 * destructor may still write a wipe.
 */
#include "cli/terminal_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "testing/pseudo_terminal.h"
#include "testing/stream_contents.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace colvane {
namespace {

struct Streams {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ~Streams() {
    std::fclose(out);
    std::fclose(err);
  }
};

TEST(TerminalView, ProgressLineIsRedrawnInPlaceAndWipedBeforeMessages) {
  Streams streams;
  TerminalView view({.quiet = false, .progress = true}, streams.out, streams.err);
  view.ShowFilesListed(2);
  view.ShowFileCount(1);
  view.ShowSeconds(0);
  // The first draw needs no waiting, as no line is on screen yet. One file of two fills 1 * 30 / 2
  // = 15 of the bar's 30 places.
  view.RefreshView();
  view.ShowWarning("Could not read /f/a.srd: Permission denied");
  view.ShowFileCount(2);
  view.ShowSeconds(3);
  view.RefreshView();  // the last file is always drawn
  // The message goes to the other stream, yet the progress line on stderr is wiped first. The
  // destructor then finds no line and adds nothing.
  view.ShowInfo("done", "Complete");
  // Not a terminal, so of the usual 80 columns.
#ifdef _WIN32
  // Blanks over the 49 characters of the line wipe it.
  const std::string kWipe1 = std::string(49, ' ') + "\r";
  EXPECT_EQ(StreamContents(streams.err),
            std::string("\r1 of 2 files [###############...............] 0 s\r") + kWipe1 +
                "colvane-cli: warning: Could not read /f/a.srd: Permission denied\n"
                "\r2 of 2 files [##############################] 3 s\r" +
                kWipe1);
#else
  EXPECT_EQ(StreamContents(streams.err),
            "\r1 of 2 files [###############...............] 0 s\x1b[K\r\x1b[K"
            "colvane-cli: warning: Could not read /f/a.srd: Permission denied\n"
            "\r2 of 2 files [##############################] 3 s\x1b[K\r\x1b[K");
#endif
  EXPECT_EQ(StreamContents(streams.out), "Complete: done\n");
}

TEST(TerminalView, ErrorsAreJoinedToThePrefixByOneBlank) {
  Streams streams;
  TerminalView view({.quiet = false, .progress = false}, streams.out, streams.err);
  // The leading blank is taken off the message, so only the prefix's own blank is left.
  view.ShowError(" The folder /x does not exist");
  view.ShowWarning("w");
  EXPECT_EQ(StreamContents(streams.err),
            "colvane-cli: error: The folder /x does not exist\ncolvane-cli: warning: w\n");
}

#ifndef _WIN32
// What the user sees, through a pseudo-terminal: each redraw fits the width the
// terminal has at that moment, and nothing of the line stays on screen.
TEST(TerminalView, ProgressLineFitsTheTerminalAndFollowsAResize) {
  // The line may fill one column less than the terminal has. At 40 columns, 39 less 22 for the
  // text leaves a bar of 17; at 60 the bar stops at its full 30. At 23 the 22 characters without a
  // bar just fit, and at 12 the text is cut to 11.
  struct Step {
    int columns;
    std::int64_t count;
    const char* line;
  } steps[] = {
      {40, 1, "1 of 2000 files [.................] 7 s"},  // 39 of 40 columns
      {60, 1000, "1000 of 2000 files [###############...............] 7 s"},
      {23, 1500, "1500 of 2000 files 7 s"},  // no room for a bar
      {12, 1999, "1999 of 200"},
  };
  PseudoTerminal terminal(40);
  ASSERT_TRUE(terminal.ok());
  // A duplicate, so that closing this stream leaves the terminal's own descriptor open.
  std::FILE* err = ::fdopen(::dup(terminal.side()), "w");
  ASSERT_NE(err, nullptr);
  Streams streams;
  std::string shown;
  {
    TerminalView view({.quiet = false, .progress = true}, streams.out, err);
    view.ShowFilesListed(2000);
    view.ShowSeconds(7);
    for (const Step& step : steps) {
      SCOPED_TRACE(step.columns);
      // The width is asked during the redraw, so the resize has to come before it.
      terminal.Resize(step.columns);
      // Redraws come at most ten times a second.
      std::this_thread::sleep_for(std::chrono::milliseconds(120));
      view.ShowFileCount(step.count);
      view.RefreshView();
      const std::string redraw = terminal.ReadAvailable(1000);
      EXPECT_EQ(ScreenLines(redraw, step.columns), std::vector<std::string>{step.line});
      shown += redraw;
    }
    view.ShowWarning("Could not read /f/a.srd: Permission denied");
    // All 2000 files are done, so this draws without the wait and leaves a line for the destructor
    // to wipe.
    view.ShowFileCount(2000);
    view.RefreshView();
  }  // the run is over: the line is wiped
  std::fclose(err);
  shown += terminal.ReadAvailable(1000);
  EXPECT_EQ(
      ScreenLines(shown, 80),
      std::vector<std::string>{"colvane-cli: warning: Could not read /f/a.srd: Permission denied"});
}
#endif

TEST(TerminalView, QuietKeepsErrorsAndWarningsOnly) {
  Streams streams;
  // Progress is asked for too, which shows that quiet wins over it.
  TerminalView view({.quiet = true, .progress = true}, streams.out, streams.err);
  view.ShowFilesListed(1);
  view.ShowFileCount(1);
  view.RefreshView();
  view.ShowWarning("w");
  view.ShowError("e");
  view.ShowInfo("done", "Complete");
  EXPECT_EQ(StreamContents(streams.err), "colvane-cli: warning: w\ncolvane-cli: error: e\n");
  EXPECT_EQ(StreamContents(streams.out), "");
}

}  // namespace
}  // namespace colvane
