#include "cli/terminal_text.h"

#include <gtest/gtest.h>

namespace colvane {
namespace {

using namespace std::string_literals;

TEST(TerminalText, ControlCharactersAreWrittenOutAndOtherBytesKept) {
  EXPECT_EQ(TerminalText("Could not read /f/a.srd: Permission denied"),
            "Could not read /f/a.srd: Permission denied");
  EXPECT_EQ(TerminalText("a\tb\nc\rd"), "a\\tb\\nc\\rd");
  EXPECT_EQ(TerminalText("\x1b[2J\x7f\x01"s + '\0'), "\\x1b[2J\\x7f\\x01\\x00");
  EXPECT_EQ(TerminalText("d_caf\xC3\xA9 C:\\dir"), "d_caf\xC3\xA9 C:\\dir");
}

TEST(TerminalText, C1ControlsAreWrittenOutAsUtf8AndAsBytes) {
  struct Case {
    std::string message;
    std::string shown;
  };
  const Case cases[] = {
      // U+009B (CSI) and U+0085 in UTF-8; U+00A0 and U+00FF are no controls.
      {"a\xC2\x9B"
       "2Jb\xC2\x85",
       "a\\xc2\\x9b2Jb\\xc2\\x85"},
      {"\xC2\x80\xC2\x9F\xC2\xA0\xC3\xBF", "\\xc2\\x80\\xc2\\x9f\xC2\xA0\xC3\xBF"},
      // Bytes of an 8-bit code page: 0x9B alone is CSI there; 0xE9 is no control.
      {"caf\xE9 \x9B"
       "2J \x80\x9F\xA0",
       "caf\xE9 \\x9b2J \\x80\\x9f\xA0"},
      // A lead byte without its follower, and a follower alone.
      {"\xC2 \x85", "\xC2 \\x85"},
      // A three-byte sequence whose second byte lies in 0x80-0x9F is a character.
      {"\xE2\x82\xAC \xE2\x80\x9C", "\xE2\x82\xAC \xE2\x80\x9C"},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalText(c.message), c.shown) << c.shown;
}

}  // namespace
}  // namespace colvane
