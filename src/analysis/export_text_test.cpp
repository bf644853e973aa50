// Decoding export values to UTF-8: escapes, $$HEX$$ runs, the code page, and
// that whatever the bytes, the result is valid UTF-8.
#include "analysis/export_text.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace colvane {
namespace {

// Rows of raw and expected text go through Check, which calls AppendExportText and compares the
// output; the functions for names, validity and single code points are called directly. The last
// test expects no particular text and checks only that the result is valid. No test leaves state
// behind, so rows and tests can be added in any order.
constexpr ExportEncoding kUtf8 = ExportEncoding::Utf8;
constexpr ExportEncoding kAnsi = ExportEncoding::Ansi;

// `raw` and `decoded` are built from plain literals, which end at their first zero byte; a row
// that holds a NUL needs a std::string with an explicit length.
struct Case {
  const char* what;
  std::string raw;
  bool quoted;
  ExportEncoding encoding;
  std::string decoded;
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Starting from a filled string shows that the decoder appends: if it cleared or overwrote
    // `out`, every row would fail.
    std::string out = "kept|";
    AppendExportText(c.raw, c.quoted, c.encoding, out);
    EXPECT_EQ(out, "kept|" + c.decoded) << c.what;
    EXPECT_TRUE(IsValidUtf8(out)) << c.what;
  }
}

TEST(ExportText, Escapes) {
  // The run of ~ is read in pairs from the left: ~~ and ~~ give two ~, the t stands alone, then ~~
  // gives ~ and ~t gives a TAB. A capital T is no escape, so ~T stays.
  Check({
      {"the six escapes", "a~\"b~'c~~d~te~rf~ng", true, kUtf8, "a\"b'c~d\te\rf\ng"},
      {"any other character after ~ stays as written", "~x~1~~~T~", true, kUtf8, "~x~1~~T~"},
      {"a run of ~ pairs off from the left", "~~~~t~~~t", true, kUtf8, "~~t~\t"},
      {"a bare value has no escapes", "a~tb~~", false, kUtf8, "a~tb~~"},
      {"a TAB as written stays", "Active\tA/Terminated\tT/", true, kUtf8,
       "Active\tA/Terminated\tT/"},
      {"an empty value", "", true, kUtf8, ""},
  });
}

TEST(ExportText, HexRuns) {
  // Digits hold the low byte first: ed00 is U+00ED, and 3dd800de is D83D DE00, the pair for
  // U+1F600. The 20-digit count exceeds even 64 bits, so it must not wrap round to a small one.
  // The expected text for lone surrogates is split before the A because \xBD would otherwise take
  // it in as a further hex digit.
  Check({
      {"one unit", "Per$$HEX1$$ed00$$ENDHEX$$odo", true, kUtf8, "Per\xC3\xADodo"},
      {"two units", "Devolu$$HEX2$$e700e300$$ENDHEX$$o", true, kUtf8, "Devolu\xC3\xA7\xC3\xA3o"},
      {"a count of more than one digit, Hangul",
       "$$HEX10$$8cacdcc23cbb2000f1b45db8200054d674ba2000$$ENDHEX$$", true, kUtf8,
       "\xEA\xB2\x8C\xEC\x8B\x9C\xEB\xAC\xBC \xEB\x93\xB1\xEB\xA1\x9D \xED\x99\x94\xEB\xA9\xB4 "},
      {"capital hex digits, and in a bare value", "$$HEX1$$E900$$ENDHEX$$", false, kUtf8,
       "\xC3\xA9"},
      {"a surrogate pair", "$$HEX2$$3dd800de$$ENDHEX$$", true, kUtf8, "\xF0\x9F\x98\x80"},
      {"lone surrogates", "$$HEX3$$3dd841003dd8$$ENDHEX$$", true, kUtf8,
       "\xEF\xBF\xBD"
       "A\xEF\xBF\xBD"},
      {"two runs side by side", "$$HEX1$$e100$$ENDHEX$$$$HEX1$$e900$$ENDHEX$$", true, kUtf8,
       "\xC3\xA1\xC3\xA9"},
      {"an escape right before a run", "~~$$HEX1$$e100$$ENDHEX$$", true, kUtf8, "~\xC3\xA1"},
      {"too few digits for the count", "$$HEX2$$e700$$ENDHEX$$", true, kUtf8,
       "$$HEX2$$e700$$ENDHEX$$"},
      {"too many digits for the count", "$$HEX1$$e700e3$$ENDHEX$$", true, kUtf8,
       "$$HEX1$$e700e3$$ENDHEX$$"},
      {"no end mark", "$$HEX1$$e700$$ENDHEX$", true, kUtf8, "$$HEX1$$e700$$ENDHEX$"},
      {"a digit that is no hex digit", "$$HEX1$$e70g$$ENDHEX$$", true, kUtf8,
       "$$HEX1$$e70g$$ENDHEX$$"},
      {"no count", "$$HEX$$e700$$ENDHEX$$", true, kUtf8, "$$HEX$$e700$$ENDHEX$$"},
      {"a count beyond the text", "$$HEX99999999999999999999$$e700$$ENDHEX$$", true, kUtf8,
       "$$HEX99999999999999999999$$e700$$ENDHEX$$"},
      {"a zero count is an empty run", "a$$HEX0$$$$ENDHEX$$b", true, kUtf8, "ab"},
      {"dollars that start no run", "$5 $$ $$HEX", true, kUtf8, "$5 $$ $$HEX"},
  });
}

TEST(ExportText, CodePageAndUtf8) {
#ifdef _WIN32
  // The expected bytes hold for Windows-1252 only, while AppendAnsiAsUtf8 follows the system's
  // code page on Windows. The skip leaves the whole test, its UTF-8 rows included.
  if (GetACP() != 1252) GTEST_SKIP() << "ANSI code page " << GetACP() << ", not 1252";
#endif
  Check({
      {"Windows-1252 letters and signs", "caf\xE9 \x80 \x93x\x94 \xFF", true, kAnsi,
       "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xC3\xBF"},
      {"an unassigned byte is the C1 control", "\x81\x9D", true, kAnsi, "\xC2\x81\xC2\x9D"},
      {"a run among code page text", "\xE9$$HEX1$$e900$$ENDHEX$$~t\xE9", true, kAnsi,
       "\xC3\xA9\xC3\xA9\t\xC3\xA9"},
      {"UTF-8 is taken as it is", "caf\xC3\xA9 \xF0\x9F\x98\x80", true, kUtf8,
       "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"a stray byte in text taken as UTF-8", "a\xE9z\xC3", true, kUtf8,
       "a\xEF\xBF\xBDz\xEF\xBF\xBD"},
  });

  std::string name;
  AppendNameAsUtf8("d_caf\xC3\xA9", name);
  // The encoding is judged from this name alone, not from the valid UTF-8 already in the string it
  // is appended to.
  AppendNameAsUtf8("|d_caf\xE9", name);
  EXPECT_EQ(name, "d_caf\xC3\xA9|d_caf\xC3\xA9") << "a name is ANSI only when it is not UTF-8";
}

TEST(ExportText, Utf8Validity) {
  const std::vector<std::pair<std::string, bool>> texts = {
      {"", true},
      {"plain", true},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", true},
      {"\xC0\x80", false},          // an overlong NUL
      {"\xE0\x80\xAF", false},      // an overlong "/"
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xC3", false},              // cut short
      {"\xE2\x82", false},
      {"\x80", false},
      {"\xE9t\xE9", false},
  };
  for (const auto& [text, valid] : texts) {
    EXPECT_EQ(IsValidUtf8(text), valid) << testing::PrintToString(text);
    EXPECT_EQ(EncodingOf(text), valid ? kUtf8 : kAnsi);
  }

  std::string out;
  // One code point for each UTF-8 length from 1 to 4, then the first surrogate and the first value
  // past U+10FFFF, which both come out as U+FFFD.
  for (const std::uint32_t code : {0x41u, 0xE9u, 0x20ACu, 0x1F600u, 0xD800u, 0x110000u}) {
    AppendCodePoint(code, out);
  }
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Every byte value in every position decodes to valid UTF-8, whichever the encoding.
TEST(ExportText, AnyBytesGiveValidUtf8) {
  std::string all;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  // The added ends cut a construct short: a ~ with nothing after it, a run with no digits, and one
  // with two of its four digits.
  const std::string texts[] = {all, all + "~", "~" + all + "$$HEX1$$", all + "$$HEX1$$d8"};
  for (const std::string& text : texts) {
    for (const bool quoted : {false, true}) {
      for (const ExportEncoding encoding : {kUtf8, kAnsi}) {
        std::string out;
        AppendExportText(text, quoted, encoding, out);
        EXPECT_TRUE(IsValidUtf8(out));
      }
    }
  }
}

}  // namespace
}  // namespace colvane
