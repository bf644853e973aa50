// Absolute, normalised paths.
#include "platform/absolute_path.h"

namespace colvane {

Path AbsolutePath(const Path& path) {
  if (path.empty()) return path;
  std::error_code error;
  Path whole = std::filesystem::absolute(path, error);
  // Without a current folder the path can only be normalised as it is.
  if (error) whole = path;
  whole = whole.lexically_normal();
  if (!whole.has_filename() && whole.has_relative_path()) whole = whole.parent_path();
  return whole;
}

}  // namespace colvane
