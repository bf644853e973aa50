// The folder goes to the run as the path of its UTF-16 text, without a trip
// through the ANSI code page, so that a folder named in any script is found.
#include "win32/window_choices.h"

namespace colvane {

RunOptions RunOptionsFor(const std::wstring& folder_text, const WindowChoices& choices) {
  RunOptions options;
  options.folder = Path(folder_text);
  options.copy_failed = choices.copy_failed;
  options.subfolders = choices.include_subfolders;
  options.libraries = choices.read_libraries;
  options.libraries_choice = "tick \"Read .pbl libraries\"";
  return options;
}

}  // namespace colvane
