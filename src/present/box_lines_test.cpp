// Tests of BoxLines: line ends, the cap on kept lines, and the changes a box
// takes to stay up to date.
#include "present/box_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace colvane {
namespace {

TEST(BoxLines, LineEndsBecomeLf) {
  struct Case {
    const char* added;
    bool as_lines;
    const char* kept;
    std::size_t count;
  };
  for (const Case c :
       {Case{"a", false, "a\n", 1}, Case{"a\r\nb", false, "a\nb\n", 2},
        Case{"a\r\nb\r\n", true, "a\nb\n", 2}, Case{"a\rb", true, "a\nb\n", 2},
        Case{"a\n\nb", true, "a\n\nb\n", 3}, Case{"", false, "\n", 1}, Case{"", true, "", 0}}) {
    BoxLines lines;
    if (c.as_lines) {
      lines.AddLines(c.added);
    } else {
      lines.AddLine(c.added);
    }
    EXPECT_EQ(lines.LinesFrom(0), c.kept) << c.added;
    EXPECT_EQ(lines.LineCount(), c.count) << c.added;
  }
}

TEST(BoxLines, KeepsTheLatestLinesUpToTheCap) {
  BoxLines lines(3);
  for (int i = 1; i <= 1000; ++i) lines.AddLine("line " + std::to_string(i));
  EXPECT_EQ(lines.LineCount(), 3U);
  EXPECT_EQ(lines.LinesFrom(0), "line 998\nline 999\nline 1000\n");
  EXPECT_EQ(lines.Latest(2), "line 999\nline 1000\n");
  EXPECT_EQ(lines.Latest(10), lines.LinesFrom(0));
  EXPECT_EQ(lines.LinesFrom(3), "");
  lines.Clear();
  EXPECT_EQ(lines.LineCount(), 0U);
  EXPECT_EQ(lines.LinesFrom(0), "");
}

// A box that applies the changes as a Win32 edit control would.
std::string Apply(std::string shown, const BoxLines::Changes& changes, const BoxLines& lines) {
  if (changes.replace_all) return std::string(lines.LinesFrom(0));
  for (std::size_t i = 0; i < changes.dropped_lines; ++i) shown.erase(0, shown.find('\n') + 1);
  return shown + changes.appended;
}

TEST(BoxLines, ChangesBringABoxUpToDate) {
  BoxLines lines(4);
  std::string shown;
  // Steps of lines added between two looks of the box, past the cap and
  // past the whole of what the box shows.
  int next = 0;
  for (int step : {0, 1, 2, 3, 1, 7, 2, 50, 0, 4}) {
    for (int i = 0; i < step; ++i, ++next) {
      lines.AddLine(std::string(next % 7 + 1, 'x') + std::to_string(next));
    }
    shown = Apply(shown, lines.TakeChanges(), lines);
    ASSERT_EQ(shown, lines.LinesFrom(0)) << "after " << next << " lines";
  }
  lines.Clear();
  const BoxLines::Changes cleared = lines.TakeChanges();
  EXPECT_TRUE(cleared.replace_all);
  EXPECT_EQ(Apply(shown, cleared, lines), "");
}

TEST(BoxLines, ManyLinesAtTheCapStayIntact) {
  // The bytes of dropped lines are removed from time to time: the kept
  // lines must come through every removal whole.
  BoxLines lines(100);
  std::string shown;
  for (int i = 0; i < 200000; ++i) {
    lines.AddLine(std::to_string(i));
    if (i % 997 == 0) shown = Apply(shown, lines.TakeChanges(), lines);
  }
  EXPECT_EQ(lines.Latest(1), "199999\n");
  EXPECT_EQ(lines.LinesFrom(0).substr(0, 7), "199900\n");
  EXPECT_EQ(Apply(shown, lines.TakeChanges(), lines), lines.LinesFrom(0));
}

}  // namespace
}  // namespace colvane
