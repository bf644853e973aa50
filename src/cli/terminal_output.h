// Text to the terminal or console, and the terminal's width: what the command
// line writes besides the reports.
#pragma once

#include <cstdio>
#include <string_view>

namespace colvane {

// Writes message text to the stream and flushes it. On Windows a console gets
// it through WriteConsoleW, so that every name shows as it is; a redirected
// stream gets it in the ANSI code page ("?" for what it cannot hold). On POSIX
// the bytes go as they are.
void WriteText(std::FILE* stream, std::string_view text);

// The width in columns of the terminal or console the stream writes to; 0
// when it is none or its width is unknown.
int TerminalColumns(std::FILE* stream);

}  // namespace colvane
