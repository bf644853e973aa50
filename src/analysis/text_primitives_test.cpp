/*
 * Checks the text functions on fixed examples and on generated text. The two modes of FindFrom
 * take different paths, a library find for Exact and a hand-written search for IgnoreCase, so the
 * tests try both and also compare them with a plain search written here. The remaining tests pin
 * where SubText cuts and which characters TrimSpaces takes off.
 */
#include "analysis/text_primitives.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace colvane {
namespace {

TEST(FindFrom, Cases) {
  struct Case {
    TextPos start;
    std::string_view text;
    std::string_view sought;
    CompareMode mode;
    TextPos found;
  };
  // The first byte has position 1: in "x retrieved RETRIEVE" the words start at 3 and 13, so a
  // start of 4 skips the first. Bytes 0xC9 and 0xE9 differ by 32, as a capital and its small
  // letter do, yet must not match.
  const Case cases[] = {
      {1, "table(column=", "COLUMN", IgnoreCase, 7},
      {1, "table(column=", "COLUMN", Exact, 0},
      {1, "table(column=", "column", Exact, 7},
      {1, "dbname=x", "name", IgnoreCase, 3},
      {1, "TaBlE", "table", IgnoreCase, 1},
      {6, "abcabc", "c", Exact, 6},
      {5, "abcabc", "abc", Exact, 0},  // a match would run past the end
      {4, "abcabc", "abc", Exact, 4},
      {7, "abcabc", "a", Exact, 0},
      {7, "abcabc", "a", IgnoreCase, 0},
      {100, "abcabc", "a", IgnoreCase, 0},
      {1, "", "table", IgnoreCase, 0},
      {1, "", "$", Exact, 0},
      {1, "tab", "table", IgnoreCase, 0},
      {2, "$PBExportHeader$d.srd", "$", IgnoreCase, 16},
      {1, "ab\r\ncd", "c", Exact, 5},  // a line end counts as two characters
      {1, "x retrieved RETRIEVE", "retrieve", IgnoreCase, 3},
      {4, "x retrieved RETRIEVE", "retrieve", IgnoreCase, 13},
      {1, "@[`{", "`", IgnoreCase, 3},  // only the letters fold: "@" is not "`"
      {1, "@[`{", "{", IgnoreCase, 4},
      {1, "\xC9T\xE9t", "\xE9", IgnoreCase, 3},  // bytes from 128 up compare exactly
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindFrom(c.start, c.text, c.sought, c.mode), c.found)
        << c.start << " \"" << c.text << "\" \"" << c.sought << "\" " << c.mode;
  }
}

TEST(FindFrom, StartBelowOneFails) {
  EXPECT_THROW(FindFrom(0, "abcabc", "a", Exact), TextArgumentError);
  // The start is checked before the empty text is, so this throws where it would otherwise return
  // 0.
  EXPECT_THROW(FindFrom(-5, "", "a", IgnoreCase), TextArgumentError);
}

// The same result as the plain definition, over many small random texts.
TEST(FindFrom, AgreesWithTheDefinition) {
  auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  // Needs a sought text of at least one byte: for an empty one it would return the start, where
  // FindFrom returns 0.
  auto naive = [&](TextPos start, std::string_view text, std::string_view sought,
                   CompareMode mode) -> TextPos {
    for (size_t p = static_cast<size_t>(start - 1); p + sought.size() <= text.size(); ++p) {
      bool match = true;
      for (size_t i = 0; i < sought.size() && match; ++i) {
        match = mode == Exact ? text[p + i] == sought[i] : fold(text[p + i]) == fold(sought[i]);
      }
      if (match) return static_cast<TextPos>(p) + 1;
    }
    return 0;
  };
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(7);
  const std::string alphabet = "aAbBvV(e ";
  auto pick = [&](size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    return text;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string text = pick(random() % 24);
    const std::string sought = pick(1 + random() % 4);
    // Reaches from 1 to two past the last byte, so starts beyond the end are tried too.
    const TextPos start = 1 + static_cast<TextPos>(random() % (text.size() + 2));
    for (CompareMode mode : {Exact, IgnoreCase}) {
      ASSERT_EQ(FindFrom(start, text, sought, mode), naive(start, text, sought, mode))
          << '"' << text << "\" \"" << sought << "\" from " << start << " mode " << mode;
    }
  }
}

// Near matches in both letter cases, packed as densely as they can be, must
// neither hide a match nor produce a false one. (How fast such a search runs is
// the analysis benchmark's business.)
TEST(FindFrom, NearMatchesInBothCases) {
  std::string text(8 << 20, 'r');
  for (size_t i = 0; i < text.size(); i += 2) text[i] = 'R';
  EXPECT_EQ(FindFrom(1, text, "retrieve", IgnoreCase), 0);
  EXPECT_EQ(FindFrom(1, text, "rx", IgnoreCase), 0);
  // The rarest letter, v, is found as the capital at offset size - 2; it is the seventh letter of
  // the word, so the match starts 6 earlier, at offset size - 8, which is position size - 7.
  text.replace(text.size() - 8, 8, "ReTrIeVe");
  EXPECT_EQ(FindFrom(1, text, "retrieve", IgnoreCase), TextLength(text) - 7);
}

TEST(SubText, Cases) {
  EXPECT_EQ(SubText("abcdef", 3, 2), "cd");
  EXPECT_EQ(SubText("abc", 2), "bc");
  EXPECT_EQ(SubText("abc", 2, 10), "bc");
  // A start past the end gives an empty piece, while a start below 1 throws.
  EXPECT_EQ(SubText("abc", 4, 1), "");
  EXPECT_EQ(SubText("abc", 4), "");
  EXPECT_EQ(SubText("abc", 2, 0), "");
  EXPECT_EQ(SubText("a\r\nb", 2, 2), "\r\n");
  EXPECT_THROW(SubText("abc", 0), TextArgumentError);
  EXPECT_THROW(SubText("abc", 0, 1), TextArgumentError);
  EXPECT_THROW(SubText("abc", 1, -1), TextArgumentError);
}

TEST(TrimSpaces, Cases) {
  EXPECT_EQ(TrimSpaces("  a b \r\n "), "a b \r\n");  // the line end stops the trimming
  EXPECT_EQ(TrimSpaces("\ta"), "\ta");
  EXPECT_EQ(TrimSpaces("   "), "");
  EXPECT_EQ(TrimSpaces(""), "");
  EXPECT_EQ(TrimSpaces(" x "), "x");
  EXPECT_EQ(TextLength("a\r\nb"), 4);
  EXPECT_EQ(TextLength(""), 0);
}

}  // namespace
}  // namespace colvane
