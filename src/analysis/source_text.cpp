// Reading a source text.
#include "analysis/source_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "analysis/text_primitives.h"

#ifdef _WIN32
#include "analysis/code_page_text.h"
#endif

namespace colvane {
namespace {

// The code units of UTF-16 bytes in one byte order.
struct Utf16Units {
  std::string_view bytes;
  bool big_endian;

  size_t size() const { return bytes.size() / 2; }
  bool odd_byte_left() const { return bytes.size() % 2 != 0; }
  std::uint32_t operator[](size_t i) const {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    return big_endian ? (first << 8 | second) : (second << 8 | first);
  }
};

inline bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

#ifndef _WIN32

// POSIX: UTF-8, the system's own encoding.
void Utf16ToSystemText(std::string_view bytes, bool big_endian, std::string& text) {
  const Utf16Units units{bytes, big_endian};
  // A unit gives at most three bytes, a surrogate pair four for two units,
  // and an odd last byte the three of U+FFFD.
  text.resize(3 * units.size() + 3);
  char* out = text.data();
  auto put = [&out](std::uint32_t byte) { *out++ = static_cast<char>(byte); };
  for (size_t i = 0; i < units.size(); ++i) {
    // A source is mostly ASCII: four little-endian units below 0x80 at once.
    if (!big_endian && i + 4 <= units.size()) {
      std::uint64_t four = 0;
      std::memcpy(&four, bytes.data() + 2 * i, sizeof four);
      if ((four & 0xFF80FF80FF80FF80) == 0) {
        for (size_t unit = 0; unit < 4; ++unit)
          put(static_cast<unsigned char>(bytes[2 * (i + unit)]));
        i += 3;
        continue;
      }
    }
    std::uint32_t code = units[i];
    if (code < 0x80) {
      put(code);
      continue;
    }
    if (IsHighSurrogate(code) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
      put(0xF0 | code >> 18);
      put(0x80 | (code >> 12 & 0x3F));
      put(0x80 | (code >> 6 & 0x3F));
      put(0x80 | (code & 0x3F));
      continue;
    }
    if (IsHighSurrogate(code) || IsLowSurrogate(code)) code = 0xFFFD;
    if (code < 0x800) {
      put(0xC0 | code >> 6);
    } else {
      put(0xE0 | code >> 12);
      put(0x80 | (code >> 6 & 0x3F));
    }
    put(0x80 | (code & 0x3F));
  }
  if (units.odd_byte_left()) {
    put(0xEF);
    put(0xBF);
    put(0xBD);
  }
  text.resize(static_cast<size_t>(out - text.data()));
}

#else  // _WIN32

// Windows: the system's ANSI code page, through AnsiCodePageText; a unit that
// is no character becomes "?".
void Utf16ToSystemText(std::string_view bytes, bool big_endian, std::string& text) {
  const Utf16Units units{bytes, big_endian};
  std::wstring wide;
  wide.reserve(units.size() + 1);
  for (size_t i = 0; i < units.size(); ++i) {
    const std::uint32_t code = units[i];
    if (IsHighSurrogate(code) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      wide += static_cast<wchar_t>(code);
      wide += static_cast<wchar_t>(units[++i]);
    } else if (IsHighSurrogate(code) || IsLowSurrogate(code)) {
      wide += L'?';
    } else {
      wide += static_cast<wchar_t>(code);
    }
  }
  if (units.odd_byte_left()) wide += L'?';
  text.clear();
  // In pieces that an int can measure, never between the two units of a pair.
  constexpr size_t kPiece = 1 << 24;
  for (size_t start = 0; start < wide.size();) {
    size_t length = std::min(kPiece, wide.size() - start);
    if (start + length < wide.size() && IsHighSurrogate(wide[start + length - 1])) --length;
    text += AnsiCodePageText(std::wstring_view(wide).substr(start, length));
    start += length;
  }
}

#endif  // _WIN32

void SplitSourceText(SourceText& source) {
  std::string_view all = source.buffer;
  size_t end = all.find_first_of("\r\n");
  if (end == std::string_view::npos) {
    source.header = all;
    source.body = {};
    return;
  }
  source.header = all.substr(0, end);
  size_t body_start = end + 1;
  if (all[end] == '\r' && body_start < all.size() && all[body_start] == '\n') ++body_start;
  source.body = TrimSpaces(all.substr(body_start));
}

void DecodeSourceText(SourceText& source) {
  const std::string_view mark = std::string_view(source.buffer).substr(0, 2);
  if (mark == "\xFF\xFE" || mark == "\xFE\xFF") {
    const bool big_endian = mark[0] == '\xFE';
    // The file's bytes move to `undecoded` and its text takes their place.
    source.buffer.swap(source.undecoded);
    Utf16ToSystemText(std::string_view(source.undecoded).substr(2), big_endian, source.buffer);
  }
#ifdef _WIN32
  else if (source.buffer.starts_with("\xEF\xBB\xBF")) {
    // A report holds one encoding: text from UTF-8 goes into the code page too.
    source.buffer.swap(source.undecoded);
    source.buffer = AnsiCodePageTextOfUtf8(std::string_view(source.undecoded).substr(3));
  }
#endif
  SplitSourceText(source);
}

}  // namespace colvane
