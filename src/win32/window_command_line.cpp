// The help text says what colvane's does on Linux, with the program's name as
// Windows users type it.
#include "win32/window_command_line.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <initializer_list>

namespace colvane {
namespace {

constexpr const wchar_t* kHelpText =
    L"Opens the Colvane window, which lists the result columns of the DataWindow\n"
    L"exports (.srd) in a folder into ex_cols.txt and FilesProcessed.txt.\n"
    L"\n"
    L"Usage: colvane.exe [OPTIONS] [FOLDER]\n"
    L"\n"
    L"Positionals:\n"
    L"  FOLDER      the folder to put into the folder box (the run waits for Start)\n"
    L"\n"
    L"Options:\n"
    L"  -h,--help   Print this help message and exit\n"
    L"  --version   Display program version information and exit";

constexpr const wchar_t* kMoreHelp = L"\nRun with --help for more information.";

WindowCommandLine Refusal(const std::wstring& reason) {
  return {WindowCommandLine::Action::Refuse, std::nullopt, reason + kMoreHelp};
}

// CommandLineToArgvW reads `\"` as a quote inside the argument, so a
// quoted folder that ends in a backslash ("C:\", as Explorer passes a drive
// dropped on the icon) arrives as `C:"`. No Windows file name holds a quote:
// the backslash it stood for is put back.
std::wstring FolderArgument(std::wstring given) {
  if (!given.empty() && given.back() == L'"') given.back() = L'\\';
  return given;
}

}  // namespace

WindowCommandLine ParseWindowCommandLine(const std::vector<std::wstring>& arguments) {
  // The options before "--"; as with most programs, help wins over anything
  // else on the line, then the version.
  const auto end = std::find(arguments.begin(), arguments.end(), L"--");
  const auto given = [&](std::initializer_list<const wchar_t*> names) {
    return std::any_of(arguments.begin(), end, [&](const std::wstring& argument) {
      return std::find(names.begin(), names.end(), argument) != names.end();
    });
  };
  if (given({L"-h", L"--help"}))
    return {WindowCommandLine::Action::Answer, std::nullopt, kHelpText};
  if (given({L"--version"})) {
    return {WindowCommandLine::Action::Answer, std::nullopt, L"colvane " COLVANE_VERSION_TEXT};
  }
  WindowCommandLine parsed;
  for (auto at = arguments.begin(); at != arguments.end(); ++at) {
    if (at == end) continue;
    const std::wstring& argument = *at;
    // A lone "-" is a name, as it is to colvane-cli.
    if (at < end && argument.size() > 1 && argument[0] == L'-') {
      return Refusal(L"The following argument was not expected: " + argument);
    }
    if (parsed.folder) {
      return Refusal(L"Only one folder can be given; this one was not expected: " + argument);
    }
    parsed.folder = FolderArgument(argument);
  }
  return parsed;
}

std::vector<std::wstring> ProgramArguments() {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  if (!words) return arguments;
  for (int at = 1; at < count; ++at) arguments.emplace_back(words[at]);
  LocalFree(words);
  return arguments;
}

}  // namespace colvane
