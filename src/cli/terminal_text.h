// Messages as a terminal shows them: a file name may hold control characters,
// and printed as they are they could move the cursor or recolour the screen.
#pragma once

#include <string>
#include <string_view>

namespace colvane {

// The message with each control character written out, every other byte as it
// is: "\t", "\n", "\r", the other C0 controls and 127 as "\x1b"; the C1
// controls both as UTF-8 (U+0080 to U+009F, as "\xc2\x9b") and as bytes 0x80
// to 0x9F outside a UTF-8 sequence (a name in an 8-bit code page), which a
// terminal may take for the same controls.
std::string TerminalText(std::string_view message);

}  // namespace colvane
