// Path and name conversions on POSIX systems, where a path is its bytes.
#include "platform/path_text.h"

namespace colvane {

std::string NameText(const Path& name) { return name.native(); }

std::string ReportPathText(const Path& relative) { return relative.native(); }

std::string MessageText(const Path& path) { return path.native(); }

Path PathFromText(const std::string& text) { return Path(text); }

Path::string_type FileNameKey(const Path& name) { return name.native(); }

Path ResolveDriveRelative(const Path& path) { return path; }

}  // namespace colvane
