// Between the texts the run works in and the paths the file system takes:
// report text (the system's 8-bit encoding) and message text (lossless).
#pragma once

#include <string>
#include <string_view>

#include "analysis/code_page_text.h"
#include "platform/file_services.h"

namespace colvane {

// The text of a file name or a path as the reports write it: its bytes on
// POSIX, the system's ANSI code page on Windows (a character it cannot hold
// becomes "?").
std::string NameText(const Path& name);

// The text of a path relative to the run's folder as the reports write it:
// as NameText, with "/" between its parts on every system, so that the reports
// of one workspace are the same whoever made them.
std::string ReportPathText(const Path& relative);

// The text of a path in a message to the user: its bytes on POSIX; on Windows
// UTF-8, so that every name can be shown as it is, with "\" between its parts.
std::string MessageText(const Path& path);

// The path that a folder text names.
Path PathFromText(const std::string& text);

// The path without the blanks (code 32 only) at either end of its text, as a
// folder typed or pasted into a box often has them.
Path TrimBlanks(const Path& path);

// On Windows a path on a drive but not from its root ("D:", "D:sub") starts at
// that drive's current folder; it is made whole here, so that messages and
// every joined name start from that folder. Any other path is returned as it is.
Path ResolveDriveRelative(const Path& path);

// Two names that the file system takes for one file have the same key: on
// Windows letter case does not count (the upper case the file system compares),
// elsewhere a name is its own key.
Path::string_type FileNameKey(const Path& name);

}  // namespace colvane
