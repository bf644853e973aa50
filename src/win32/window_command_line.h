// colvane.exe's command line: FOLDER goes into the folder box (as a folder
// dropped on the program's icon arrives), --help and --version are answered.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace colvane {

struct WindowCommandLine {
  enum class Action {
    OpenWindow,  // open the window, with `folder` in its folder box when given
    Answer,      // show `text` in an information box and end with status 0
    Refuse,      // bad usage: show `text` in an error box and end with kWindowUsageStatus
  };
  Action action = Action::OpenWindow;
  std::optional<std::wstring> folder;  // as given, blanks and all
  std::wstring text;
};

// Bad usage ends with this status, as colvane-cli's does.
inline constexpr int kWindowUsageStatus = 2;

// `arguments` without the program's own name. Read by hand, not by an option
// library, so that a folder's name comes through as UTF-16, whatever it holds.
WindowCommandLine ParseWindowCommandLine(const std::vector<std::wstring>& arguments);

// The program's arguments as CommandLineToArgvW splits them, its own name left out.
std::vector<std::wstring> ProgramArguments();

}  // namespace colvane
