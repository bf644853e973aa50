// A results box's text: line ends, the cap, and the changes that keep an edit
// control's text equal to it.
#include "win32/line_capped_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace colvane {
namespace {

// An edit control's text, brought up to date as the window does it, with at
// most `max_lines` new lines at a time.
void Apply(std::wstring& box, LineCappedText& text, std::size_t max_lines = SIZE_MAX) {
  LineCappedText::Changes changes = text.TakeChanges(max_lines);
  if (changes.replace_all) {
    box.clear();
  } else {
    ASSERT_LE(changes.dropped_chars, box.size());
    box.erase(0, changes.dropped_chars);
  }
  box += changes.appended;
}

TEST(LineCappedText, EndsEveryLineInCrLf) {
  struct Case {
    const wchar_t* appended;
    const wchar_t* text;
    std::size_t lines;
  };
  const Case cases[] = {
      {L"a.srd: 2 columns listed", L"a.srd: 2 columns listed\r\n", 1},
      {L"d_a\r\n\tid\r\n\t\r\n", L"d_a\r\n\tid\r\n\t\r\n", 3},
      {L"one\ntwo\n", L"one\r\ntwo\r\n", 2},
      {L"one\r\ntwo", L"one\r\ntwo\r\n", 2},
      {L"", L"\r\n", 1},
      {L"\n\n", L"\r\n\r\n", 2},
  };
  for (const Case& c : cases) {
    LineCappedText text;
    text.Append(c.appended);
    EXPECT_EQ(text.Text(), c.text) << c.appended;
    EXPECT_EQ(text.LineCount(), c.lines) << c.appended;
  }
}

TEST(LineCappedText, KeepsOnlyTheLatestLines) {
  LineCappedText text(3);
  for (const wchar_t* line : {L"1", L"2", L"3", L"4", L"5"}) text.Append(line);
  EXPECT_EQ(text.Text(), L"3\r\n4\r\n5\r\n");
  // A block longer than the cap keeps its own last lines.
  text.Append(L"a\nb\nc\nd\n");
  EXPECT_EQ(text.Text(), L"b\r\nc\r\nd\r\n");
  EXPECT_EQ(text.LineCount(), 3u);
}

TEST(LineCappedText, ChangesDropFromTheTopAndAddAtTheEnd) {
  LineCappedText text(2);
  std::wstring box;
  text.Append(L"1");
  Apply(box, text);
  text.Append(L"2");
  text.Append(L"3");
  LineCappedText::Changes changes = text.TakeChanges();
  EXPECT_FALSE(changes.replace_all);
  EXPECT_EQ(changes.dropped_chars, 3u);
  EXPECT_EQ(changes.appended, L"2\r\n3\r\n");
  // Nothing new: nothing to do.
  changes = text.TakeChanges();
  EXPECT_FALSE(changes.replace_all);
  EXPECT_EQ(changes.dropped_chars, 0u);
  EXPECT_TRUE(changes.appended.empty());
  EXPECT_FALSE(text.HasChanges());
  // Cleared, the box is emptied and written anew.
  text.Clear();
  EXPECT_TRUE(text.HasChanges());
  EXPECT_TRUE(text.TakeChanges().replace_all);
  EXPECT_TRUE(text.Text().empty());
}

TEST(LineCappedText, ABoxFedInStepsTakesTheLinesInOrder) {
  LineCappedText text;
  std::wstring box;
  text.Append(L"1\n2\n3\n4\n5");
  LineCappedText::Changes changes = text.TakeChanges(2);
  EXPECT_EQ(changes.appended, L"1\r\n2\r\n");
  EXPECT_TRUE(text.HasChanges());
  EXPECT_EQ(text.TakeChanges(2).appended, L"3\r\n4\r\n");
  EXPECT_EQ(text.TakeChanges(2).appended, L"5\r\n");
  EXPECT_FALSE(text.HasChanges());
}

TEST(LineCappedText, ABoxKeptUpToDateByItsChangesHoldsTheText) {
  // Appends of one to several lines, clears, and updates at random moments,
  // around a small cap so that lines are dropped before and after updates.
  std::mt19937 random(20261222);
  for (std::size_t cap : {1u, 2u, 5u, 17u}) {
    LineCappedText text(cap);
    std::wstring box;
    for (int step = 0; step < 2000; ++step) {
      const unsigned roll = random() % 20;
      if (roll == 0) {
        text.Clear();
      } else if (roll < 3) {
        // A step of a slow box: what it shows is the start of the kept text.
        Apply(box, text, 1 + random() % 3);
        ASSERT_EQ(text.Text().substr(0, box.size()), box) << "cap " << cap << ", step " << step;
      } else if (roll < 6) {
        Apply(box, text);
        ASSERT_EQ(box, text.Text()) << "cap " << cap << ", step " << step;
        ASSERT_FALSE(text.HasChanges());
      } else {
        std::wstring lines;
        const unsigned count = 1 + random() % 4;
        for (unsigned line = 0; line < count; ++line) {
          lines += L"line " + std::to_wstring(step) + L'.' + std::to_wstring(line) + L'\n';
        }
        text.Append(lines);
      }
      ASSERT_LE(text.LineCount(), cap);
    }
    Apply(box, text);
    EXPECT_EQ(box, text.Text()) << "cap " << cap;
  }
}

}  // namespace
}  // namespace colvane
