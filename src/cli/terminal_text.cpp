// Control characters written out, as ls shows them in names.
#include "cli/terminal_text.h"

namespace colvane {

std::string TerminalText(std::string_view message) {
  std::string text;
  text.reserve(message.size());
  for (char c : message) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code != 127) {
      text += c;
    } else if (c == '\t') {
      text += "\\t";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      text += "\\x";
      text += kHex[code >> 4];
      text += kHex[code & 15];
    }
  }
  return text;
}

}  // namespace colvane
