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

}  // namespace
}  // namespace colvane
