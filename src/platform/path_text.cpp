// Path and name conversions that are the same on every system; each system's
// own are in path_text_posix.cpp and path_text_win32.cpp.
#include "platform/path_text.h"

namespace colvane {

Path TrimBlanks(const Path& path) {
  const Path::string_type& text = path.native();
  const size_t first = text.find_first_not_of(Path::value_type(' '));
  if (first == Path::string_type::npos) return {};
  const size_t last = text.find_last_not_of(Path::value_type(' '));
  return Path(text.substr(first, last - first + 1));
}

}  // namespace colvane
