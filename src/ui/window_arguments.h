// The window program's command line, read before Qt starts: --help and
// --version answer on standard output without a display; otherwise FOLDER,
// when given, goes into the folder box of the window that opens.
#pragma once

#include <optional>
#include <string>

namespace colvane {

struct WindowArguments {
  enum class Action {
    OpenWindow,  // open the window, with `folder` in its folder box when given
    Answer,      // print `text` on standard output and end with `status`
    Refuse,      // bad usage: print `text` on standard error and end with `status`
  };
  Action action = Action::OpenWindow;
  std::optional<std::string> folder;  // in the system's 8-bit encoding, as given
  std::string text;
  int status = 0;
};

// Bad usage ends with this status, as colvane-cli's does.
inline constexpr int kWindowUsageStatus = 2;

WindowArguments ParseWindowArguments(int argc, const char* const* argv);

}  // namespace colvane
