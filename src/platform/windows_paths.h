// The forms in which paths and failures cross the Windows API: long paths in
// their "\\?\" form, and the system's own wording for an error code.
#pragma once

#ifdef _WIN32
#include <string>

#include "platform/file_services.h"

namespace colvane {

// The path as the wide calls take it. One too long for the classic limit
// (folders stop at 248 characters) is made whole and given the "\\?\" form
// ("\\?\UNC\" for a share), which the calls take up to 32,767 characters;
// shorter paths are passed as they are, so that they mean what they always meant.
std::wstring SystemPath(const Path& path);

// The whole path (GetFullPathNameW: from the current folder, or a drive's
// current folder); the text as it is when the system cannot make it whole.
std::wstring FullPath(const std::wstring& text);

// The system's message for an error code (FormatMessageW, in the user's
// language), as UTF-8 message text without the line end the system adds.
std::string WindowsErrorText(unsigned long error);

}  // namespace colvane
#endif
