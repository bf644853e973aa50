// Telling solutions and projects by their names.
#include "workspace/workspace_name.h"

#include <string>

namespace colvane {

bool IsWorkspaceFile(const Path& path) {
  const std::u8string name = path.filename().u8string();
  for (const std::u8string_view end : {u8".pbsln", u8".pbproj"}) {
    // A shorter name cannot match, and the unsigned subtraction below would wrap around on it.
    if (name.size() < end.size()) continue;
    bool same = true;
    for (size_t i = 0; i < end.size(); ++i) {
      // Lines up the tails: for "A.PBSLN", 7 - 6 + 0 starts at the dot.
      char8_t c = name[name.size() - end.size() + i];
      // Folding ASCII letters is enough, as both endings are lowercase ASCII.
      if (c >= u8'A' && c <= u8'Z') c = static_cast<char8_t>(c - u8'A' + u8'a');
      same = same && c == end[i];
    }
    if (same) return true;
  }
  return false;
}

}  // namespace colvane
