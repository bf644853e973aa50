// Tests of FitNoteLine, with a width of one unit a character.
#include "present/note_line.h"

#include <gtest/gtest.h>

namespace colvane {
namespace {

int Characters(std::string_view utf8) {
  int count = 0;
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

TEST(NoteLine, FoldersGiveWayFromTheMiddleAndNamesStay) {
  const std::string line = "Could not read /home/ann/work/app/dws/d_emp.srd: Permission denied";
  struct Case {
    int width;
    const char* fitted;
  };
  for (const Case c : {
           Case{200, "Could not read /home/ann/work/app/dws/d_emp.srd: Permission denied"},
           Case{66, "Could not read /home/ann/work/app/dws/d_emp.srd: Permission denied"},
           Case{65, "Could not read /home/ann/\u2026/app/dws/d_emp.srd: Permission denied"},
           Case{62, "Could not read /home/ann/\u2026/dws/d_emp.srd: Permission denied"},
           Case{58, "Could not read /home/\u2026/dws/d_emp.srd: Permission denied"},
           Case{54, "Could not read /home/\u2026/d_emp.srd: Permission denied"},
           Case{49, "Could not read /\u2026/d_emp.srd: Permission denied"},
           // Then the end of the line, the names as long as they can be.
           Case{28, "Could not read /\u2026/d_emp.srd\u2026"},
       }) {
    const std::string fitted = FitNoteLine(line, c.width, Characters);
    EXPECT_EQ(fitted, c.fitted) << c.width;
    EXPECT_LE(Characters(fitted), c.width);
  }
}

TEST(NoteLine, LibraryEntriesAndTwoPathsKeepTheirNames) {
  // A name with an extension is no folder: a library's, or a file's followed by more words.
  EXPECT_EQ(
      FitNoteLine("Could not copy /a/bb/cc/d_x.srd into /a/bb/Error_files: full", 51, Characters),
      "Could not copy /\u2026/d_x.srd into /\u2026/Error_files: full");
  EXPECT_EQ(
      FitNoteLine("3 notes; last: C:\\src\\app\\libs\\app.pbl\\d_emp.srd: bad", 45, Characters),
      "3 notes; last: C:\\\u2026\\app.pbl\\d_emp.srd: bad");
}

TEST(NoteLine, NeverCutsInsideACharacter) {
  const std::string line = "d_caf\u00e9\u00e9\u00e9\u00e9.srd";
  for (int width = 0; width < 16; ++width) {
    const std::string fitted = FitNoteLine(line, width, Characters);
    // Valid UTF-8 throughout: every lead byte has its continuation bytes.
    for (std::size_t at = 0; at < fitted.size(); ++at) {
      const auto c = static_cast<unsigned char>(fitted[at]);
      const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      ASSERT_LE(at + length, fitted.size()) << width;
      for (std::size_t i = 1; i < length; ++i) {
        ASSERT_EQ(static_cast<unsigned char>(fitted[at + i]) & 0xC0, 0x80) << width;
      }
      at += length - 1;
    }
    if (width >= 2) {
      EXPECT_LE(Characters(fitted), width);
    }
  }
}

}  // namespace
}  // namespace colvane
