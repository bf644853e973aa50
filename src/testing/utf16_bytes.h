// UTF-16 test inputs: the bytes of a text as a UTF-16 export holds them, and
// how the system's 8-bit text writes a unit that is no character.
#pragma once

#include <string>
#include <string_view>

namespace colvane {

// U+FFFD as the system's 8-bit text writes it.
#ifdef _WIN32
inline constexpr std::string_view kBad = "?";
#else
inline constexpr std::string_view kBad = "\xEF\xBF\xBD";
#endif

// The bytes of `text` in UTF-16 with its byte-order mark (or without).
inline std::string Utf16Bytes(std::u16string_view text, bool big_endian, bool with_mark = true) {
  std::string bytes;
  auto put = [&](char16_t unit) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  };
  if (with_mark) put(u'\xFEFF');
  for (char16_t unit : text) put(unit);
  return bytes;
}

}  // namespace colvane
