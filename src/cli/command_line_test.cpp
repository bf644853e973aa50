#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace colvane {
namespace {

TEST(SplitCommandLine, SplitsAsWindowsProgramsDoAndKeepsTheBackslashBeforeAFinalQuote) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> arguments;
  } cases[] = {
      {L"colvane-cli.exe", {}},
      {L"\"C:\\Program Files\\colvane-cli.exe\"  --quiet\tC:\\x", {L"--quiet", L"C:\\x"}},
      {L"p \"C:\\my folder\"", {L"C:\\my folder"}},
      // What cmd's Tab completion writes for a folder, at the end and before more.
      {L"p \"C:\\my folder\\\"", {L"C:\\my folder\\"}},
      {L"p \"C:\\my folder\\\" --quiet", {L"C:\\my folder\\", L"--quiet"}},
      {L"p \"C:\\\"", {L"C:\\"}},
      // Doubled by a script that follows the usual rules: one backslash.
      {L"p \"C:\\my folder\\\\\"", {L"C:\\my folder\\"}},
      // Backslashes before anything but a quote are plain, a share's too.
      {L"p \\\\server\\share\\x", {L"\\\\server\\share\\x"}},
      {L"p a\\\"b \"\"", {L"a\"b", L""}},
      {L"p \"a b\"c d", {L"a bc", L"d"}},
      {L"p \"\u03a9 \u65e5\"", {L"\u03a9 \u65e5"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << std::wstring(c.line).size();
  }
}

}  // namespace
}  // namespace colvane
