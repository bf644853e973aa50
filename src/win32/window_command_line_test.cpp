// colvane.exe's command line read into what the program does.
#include "win32/window_command_line.h"

#include <gtest/gtest.h>

namespace colvane {
namespace {

using Action = WindowCommandLine::Action;

// Arguments are given as CommandLineToArgvW leaves them, so the dropped drive is D:" with its
// stray quote, which the parser turns back into a backslash.
TEST(WindowCommandLine, TakesAFolderOrAnswersOrRefuses) {
  struct Case {
    const char* what;
    std::vector<std::wstring> arguments;
    Action action;
    // Empty for each answer and refusal: those return a fresh result. With two folders, C:\a is
    // already stored when C:\b is met, yet the refusal carries neither. With -h after a folder,
    // the options are searched before any folder is read.
    std::optional<std::wstring> folder;
    std::wstring part;  // of the text shown; empty: nothing is shown
  };
  const Case cases[] = {
      {"nothing", {}, Action::OpenWindow, std::nullopt, L""},
      {"a folder", {L"C:\\data\\exports"}, Action::OpenWindow, L"C:\\data\\exports", L""},
      {"blanks and any script kept",
       {L" caf\u00e9 \u6e2c\u8a66 \U0001F4C1 "},
       Action::OpenWindow,
       L" caf\u00e9 \u6e2c\u8a66 \U0001F4C1 ",
       L""},
      {"a drive dropped on the icon", {L"D:\""}, Action::OpenWindow, L"D:\\", L""},
      {"a quoted folder ending in a backslash",
       {L"C:\\my exports\""},
       Action::OpenWindow,
       L"C:\\my exports\\",
       L""},
      {"a folder named like an option, after --",
       {L"--", L"--version"},
       Action::OpenWindow,
       L"--version",
       L""},
      {"a lone dash is a name", {L"-"}, Action::OpenWindow, L"-", L""},
      {"--version", {L"--version"}, Action::Answer, std::nullopt, L"colvane v2.4"},
      {"--help",
       {L"--help"},
       Action::Answer,
       std::nullopt,
       L"Usage: colvane.exe [OPTIONS] [FOLDER]"},
      {"-h after a folder", {L"C:\\data", L"-h"}, Action::Answer, std::nullopt, L"--version"},
      {"help wins over an unknown option",
       {L"--start", L"--help"},
       Action::Answer,
       std::nullopt,
       L"FOLDER"},
      {"an unknown option",
       {L"--start"},
       Action::Refuse,
       std::nullopt,
       L"The following argument was not expected: --start"},
      {"two folders",
       {L"C:\\a", L"C:\\b"},
       Action::Refuse,
       std::nullopt,
       L"this one was not expected: C:\\b"},
  };
  for (const Case& c : cases) {
    const WindowCommandLine parsed = ParseWindowCommandLine(c.arguments);
    EXPECT_EQ(parsed.action, c.action) << c.what;
    EXPECT_EQ(parsed.folder, c.folder) << c.what;
    // An empty part matches at position 0 of any text, so a search could not show that nothing is
    // said; the text itself has to be empty.
    if (c.part.empty()) {
      EXPECT_TRUE(parsed.text.empty()) << c.what;
    } else {
      EXPECT_NE(parsed.text.find(c.part), std::wstring::npos) << c.what;
    }
    // Each refusal's reason is followed by the hint to run with --help, which the row's part does
    // not cover.
    if (c.action == Action::Refuse) {
      EXPECT_NE(parsed.text.find(L"--help"), std::wstring::npos) << c.what;
    }
  }
  // The table only looks for a part of the text; this comparison also fails when something stands
  // before or after the version.
  EXPECT_EQ(ParseWindowCommandLine({L"--version"}).text, L"colvane v2.4");
}

}  // namespace
}  // namespace colvane
