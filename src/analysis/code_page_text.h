// Windows only: text between wide characters, UTF-8 and the system's ANSI
// code page, in which the reports and the exports of that system are written.
#pragma once

#ifdef _WIN32
#include <string>
#include <string_view>

namespace colvane {

// Wide text in the system's ANSI code page, as every file the program writes
// holds it; a character the code page cannot hold becomes one "?", never a
// look-alike letter.
std::string AnsiCodePageText(std::wstring_view wide);

// Text in the system's ANSI code page as wide text.
std::wstring WideFromAnsiCodePage(std::string_view text);

// UTF-8 text in the ANSI code page, as AnsiCodePageText writes it; an invalid
// sequence becomes "?" too. Of any length.
std::string AnsiCodePageTextOfUtf8(std::string_view utf8);

// Wide text as UTF-8, and back; a unit that is no character becomes U+FFFD.
std::string Utf8Text(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace colvane
#endif
