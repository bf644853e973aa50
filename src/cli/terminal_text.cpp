// Control characters written out, as ls shows them in names.
#include "cli/terminal_text.h"

#include "analysis/export_text.h"

namespace colvane {
namespace {

// Gives two hex digits, high half first: the escape character, 27, becomes \x1b.
void AppendEscaped(unsigned char code, std::string& text) {
  constexpr char kHex[] = "0123456789abcdef";
  text += "\\x";
  text += kHex[code >> 4];
  text += kHex[code & 15];
}

}  // namespace

std::string TerminalText(std::string_view message) {
  std::string text;
  text.reserve(message.size());
  for (size_t at = 0; at < message.size();) {
    const char c = message[at];
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x80) {
      // U+0080 to U+009F are the two-byte sequences C2 80 to C2 9F.
      const size_t length = Utf8SequenceAt(message, at);
      // A byte with length 0 is judged alone, and 80 to 9F are escaped. In a whole sequence only
      // C2 with a second byte up to 9F counts: C2 85 becomes \xc2\x85, while C3 A9 passes
      // unchanged.
      const bool c1 = length == 0
                          ? code <= 0x9F
                          : code == 0xC2 && static_cast<unsigned char>(message[at + 1]) <= 0x9F;
      const size_t taken = length == 0 ? 1 : length;
      for (size_t i = at; i < at + taken; ++i) {
        if (c1) {
          AppendEscaped(static_cast<unsigned char>(message[i]), text);
        } else {
          text += message[i];
        }
      }
      at += taken;
      continue;
    }
    ++at;
    // Printable ASCII passes, the backslash included, so an escape in the result cannot be told
    // from the same characters in the message. 127 is DEL, a control character above the printable
    // range.
    if (code >= 32 && code != 127) {
      text += c;
    } else if (c == '\t') {
      text += "\\t";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else {
      AppendEscaped(code, text);
    }
  }
  return text;
}

}  // namespace colvane
