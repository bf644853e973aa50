// Tests of BoxLines: line ends, the cap on kept lines, and the changes a box
// takes to stay up to date.
#include "present/box_lines.h"

#include <gtest/gtest.h>

#include <random>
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
std::string Apply(std::string shown, const BoxLines::Changes& changes) {
  if (changes.replace_all) shown.clear();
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
    shown = Apply(shown, lines.TakeChanges());
    ASSERT_EQ(shown, lines.LinesFrom(0)) << "after " << next << " lines";
  }
  lines.Clear();
  const BoxLines::Changes cleared = lines.TakeChanges();
  EXPECT_TRUE(cleared.replace_all);
  EXPECT_EQ(Apply(shown, cleared), "");
}

TEST(BoxLines, ManyLinesAtTheCapStayIntact) {
  // The bytes of dropped lines are removed from time to time: the kept
  // lines must come through every removal whole.
  BoxLines lines(100);
  std::string shown;
  for (int i = 0; i < 200000; ++i) {
    lines.AddLine(std::to_string(i));
    if (i % 997 == 0) shown = Apply(shown, lines.TakeChanges());
  }
  EXPECT_EQ(lines.Latest(1), "199999\n");
  EXPECT_EQ(lines.LinesFrom(0).substr(0, 7), "199900\n");
  EXPECT_EQ(Apply(shown, lines.TakeChanges()), lines.LinesFrom(0));
}

TEST(BoxLines, ABoxFedInStepsTakesTheLinesInOrder) {
  BoxLines lines;
  lines.AddLines("1\n2\n3\n4\n5");
  EXPECT_EQ(lines.TakeChanges(2).appended, "1\n2\n");
  EXPECT_TRUE(lines.HasChanges());
  EXPECT_EQ(lines.TakeChanges(2).appended, "3\n4\n");
  EXPECT_EQ(lines.TakeChanges(2).appended, "5\n");
  EXPECT_FALSE(lines.HasChanges());
  EXPECT_EQ(lines.TakeChanges(2).appended, "");
}

TEST(BoxLines, ABoxFedInStepsAtRandomMomentsHoldsTheKeptLines) {
  // Lines added, cleared and taken in steps of a few lines at random moments,
  // around a small cap, so that lines are dropped before and after the box
  // has taken them.
  std::mt19937 random(20261224);
  for (std::size_t cap : {1U, 2U, 5U, 17U}) {
    BoxLines lines(cap);
    std::string shown;
    for (int step = 0; step < 3000; ++step) {
      const unsigned roll = random() % 20;
      if (roll == 0) {
        lines.Clear();
      } else if (roll < 3) {
        shown = Apply(shown, lines.TakeChanges(1 + random() % 3));
        ASSERT_EQ(lines.LinesFrom(0).substr(0, shown.size()), shown)
            << "cap " << cap << ", step " << step;
      } else if (roll < 6) {
        shown = Apply(shown, lines.TakeChanges());
        ASSERT_EQ(shown, lines.LinesFrom(0)) << "cap " << cap << ", step " << step;
        ASSERT_FALSE(lines.HasChanges());
      } else {
        std::string text;
        for (unsigned line = 1 + random() % 4; line > 0; --line) {
          text += "line " + std::to_string(step) + '.' + std::to_string(line) + '\n';
        }
        lines.AddLines(text);
      }
      ASSERT_LE(lines.LineCount(), cap);
    }
    shown = Apply(shown, lines.TakeChanges());
    EXPECT_EQ(shown, lines.LinesFrom(0)) << "cap " << cap;
  }
}

}  // namespace
}  // namespace colvane
