// Messages as a terminal shows them: a file name may hold control characters,
// and printed as they are they could move the cursor or recolour the screen.
#pragma once

#include <string>
#include <string_view>

namespace colvane {

// The message with each control character (codes 0 to 31, and 127) written
// out: "\t", "\n", "\r", the others as "\x1b"; every other byte as it is.
std::string TerminalText(std::string_view message);

}  // namespace colvane
