/*
 * Checks what WriteText really delivers by reading it back: from a temporary file for a redirected
 * stream, and from the screen buffer for a Windows console. The expected bytes differ by platform,
 * since Windows converts redirected text and POSIX passes it through. The console test skips
 * itself when standard error is not a console.
 */
#include "cli/terminal_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testing/stream_contents.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#endif

namespace colvane {
namespace {

// "café Ω" in UTF-8, as messages hold names.
constexpr const char* kMessage = "caf\xC3\xA9 \xCE\xA9\n";

TEST(WriteText, ARedirectedStreamGetsTheSystemsEightBitText) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  WriteText(file, kMessage);
#ifdef _WIN32
  // The expected bytes hold for code page 1252 only, where é is the byte E9 and Ω has no place.
  if (GetACP() == 1252) {
    EXPECT_EQ(StreamContents(file), "caf\xE9 ?\n");
  }
#else
  EXPECT_EQ(StreamContents(file), kMessage);
#endif
  std::fclose(file);
}

#ifdef _WIN32
// Needs a console: scripts/test runs it once more under a pseudo-terminal,
// which Wine makes the program's console.
TEST(WindowsConsole, NamesAppearAsTheyAre) {
  const HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr)));
  DWORD mode = 0;
  if (!GetConsoleMode(console, &mode)) GTEST_SKIP() << "standard error is not a console";
  const std::wstring name = L"d_\u03a9\u03bc\u03ad\u03b3\u03b1_\u0416\u0436.srd";
  // The leading newline puts the name at column 0, where the read below starts.
  WriteText(stderr, "\nd_\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1_\xD0\x96\xD0\xB6.srd\n");
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ASSERT_TRUE(GetConsoleScreenBufferInfo(console, &info));
  ASSERT_GT(info.dwCursorPosition.Y, 0);
  std::wstring shown(name.size(), L'\0');
  DWORD read = 0;
  // The final newline left the cursor one row below the name, hence Y - 1.
  const COORD line{0, static_cast<SHORT>(info.dwCursorPosition.Y - 1)};
  ASSERT_TRUE(ReadConsoleOutputCharacterW(console, shown.data(), static_cast<DWORD>(shown.size()),
                                          line, &read));
  EXPECT_TRUE(shown == name) << "the console shows other characters";
  EXPECT_GT(TerminalColumns(stderr), 0);
}
#endif

}  // namespace
}  // namespace colvane
