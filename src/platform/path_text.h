// Between the texts the run works in (the system's 8-bit encoding) and the
// paths the file system takes.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_services.h"

namespace colvane {

// The text of a file name or a path as the reports and messages write it: its
// bytes on POSIX, the system's ANSI code page on Windows (a character it
// cannot hold becomes "?").
std::string NameText(const Path& name);

// The path that a folder text names.
Path PathFromText(const std::string& text);

// The path without the blanks (code 32 only) at either end of its text, as a
// folder typed or pasted into a box often has them.
Path TrimBlanks(const Path& path);

#ifdef _WIN32
// Wide text in the system's ANSI code page, as every file the program writes
// holds it; a character the code page cannot hold becomes "?", never a
// look-alike letter.
std::string AnsiCodePageText(std::wstring_view wide);

// Text in the system's ANSI code page as wide text.
std::wstring WideFromAnsiCodePage(std::string_view text);
#endif

}  // namespace colvane
