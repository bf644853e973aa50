// A path as the user would write it out in full: from the root, without "."
// and ".." steps or doubled separators, for reports that name a folder.
#pragma once

#include "platform/file_services.h"

namespace colvane {

// `path` made absolute against the current folder and normalised by its text
// alone: links are not followed, so the path stays the one the user named. A
// separator at the end is dropped (but not from a root). An empty path stays empty.
Path AbsolutePath(const Path& path);

}  // namespace colvane
