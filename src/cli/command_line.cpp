// Splitting a Windows command line.
#include "cli/command_line.h"

namespace colvane {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view line) {
  size_t at = 0;
  // The program's name: quotes group, backslashes are plain characters.
  for (bool quoted = false; at < line.size() && (quoted || !IsBlank(line[at])); ++at) {
    if (line[at] == L'"') quoted = !quoted;
  }
  std::vector<std::wstring> arguments;
  for (;;) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) break;
    std::wstring argument;
    bool quoted = false;
    while (at < line.size() && (quoted || !IsBlank(line[at]))) {
      if (line[at] == L'\\') {
        size_t run = 0;
        while (at < line.size() && line[at] == L'\\') ++run, ++at;
        if (at == line.size() || line[at] != L'"') {
          argument.append(run, L'\\');
          continue;
        }
        // Inside quotes, a quote followed by a blank or the end of the line closes the argument
        // even after an odd run. The size test comes first, so that line[at + 1] is never read
        // past the end.
        const bool ends_argument = quoted && (at + 1 == line.size() || IsBlank(line[at + 1]));
        if (run % 2 == 1 && ends_argument) {
          // The pairs are halved and the odd backslash is kept as well: a run of 1 stays 1, a run
          // of 3 gives 2.
          argument.append(run / 2 + 1, L'\\');
          quoted = false;
          ++at;
          continue;
        }
        // An even run, say 4 giving 2, leaves at on the quote, which the toggle below then takes.
        argument.append(run / 2, L'\\');
        if (run % 2 == 1) {
          argument += L'"';
          ++at;
          continue;
        }
      }
      if (line[at] == L'"') {
        quoted = !quoted;
        ++at;
        continue;
      }
      argument += line[at++];
    }
    // Reached even when nothing was appended, so "" yields an empty argument.
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace colvane
