// Decoding export text to UTF-8, byte by byte in one pass with no look-back.
#include "analysis/export_text.h"

#include <array>
#include <cstring>

#ifdef _WIN32
#include "analysis/code_page_text.h"
#endif

namespace colvane {

size_t Utf8SequenceAt(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const size_t left = text.size() - at;
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (left < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

namespace {

// Windows-1252 from 0x80 to 0x9F; the rest of the page is Latin-1.
constexpr std::array<std::uint16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// UTF-16 code units one after another, joined into pairs where they pair.
struct Utf16Writer {
  std::string& out;
  std::uint32_t high = 0;  // a high surrogate waiting for its low one; 0 when none

  void Put(std::uint32_t unit) {
    if (high != 0 && IsLowSurrogate(unit)) {
      AppendCodePoint(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), out);
      high = 0;
      return;
    }
    Finish();
    if (IsHighSurrogate(unit)) {
      high = unit;
    } else {
      AppendCodePoint(unit, out);
    }
  }
  void Finish() {
    if (high != 0) AppendCodePoint(0xFFFD, out);
    high = 0;
  }
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::string_view kHexStart = "$$HEX";
constexpr std::string_view kHexEnd = "$$ENDHEX$$";

// A $$HEXn$$...$$ENDHEX$$ run: its whole length, and its 4n hex digits.
struct HexRun {
  size_t length = 0;  // 0: no run starts here
  std::string_view digits;
};

HexRun HexRunAt(std::string_view text, size_t at) {
  if (text.substr(at, kHexStart.size()) != kHexStart) return {};
  size_t pos = at + kHexStart.size();
  const size_t count_start = pos;
  size_t units = 0;
  // A count beyond what the text could hold is no run; this also bounds the count.
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && units <= text.size()) {
    units = units * 10 + static_cast<size_t>(text[pos] - '0');
    ++pos;
  }
  if (pos == count_start || text.substr(pos, 2) != "$$") return {};
  pos += 2;
  if (units > (text.size() - pos) / 4) return {};
  const std::string_view digits = text.substr(pos, 4 * units);
  for (const char c : digits) {
    if (HexDigit(c) < 0) return {};
  }
  pos += digits.size();
  if (text.substr(pos, kHexEnd.size()) != kHexEnd) return {};
  return {pos + kHexEnd.size() - at, digits};
}

void AppendHexUnits(std::string_view digits, std::string& out) {
  const auto byte = [&](size_t i) {
    return static_cast<std::uint32_t>(HexDigit(digits[i]) << 4 | HexDigit(digits[i + 1]));
  };
  Utf16Writer writer{out};
  for (size_t i = 0; i + 4 <= digits.size(); i += 4) writer.Put(byte(i + 2) << 8 | byte(i));
  writer.Finish();
}

char EscapedCharacter(char c) {
  switch (c) {
    case '"':
    case '\'':
    case '~':
      return c;
    case 't':
      return '\t';
    case 'r':
      return '\r';
    case 'n':
      return '\n';
    default:
      return '\0';
  }
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  for (size_t at = 0; at < text.size();) {
    // ASCII, the bulk of every export, eight bytes at a time: a whole file is checked.
    std::uint64_t eight;
    if (at + sizeof eight <= text.size()) {
      std::memcpy(&eight, text.data() + at, sizeof eight);
      if ((eight & kHighBits) == 0) {
        at += sizeof eight;
        continue;
      }
    }
    const size_t length = Utf8SequenceAt(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

ExportEncoding EncodingOf(std::string_view text) {
  return IsValidUtf8(text) ? ExportEncoding::Utf8 : ExportEncoding::Ansi;
}

void AppendCodePoint(std::uint32_t code, std::string& out) {
  if (IsHighSurrogate(code) || IsLowSurrogate(code) || code > 0x10FFFF) code = 0xFFFD;
  const auto put = [&out](std::uint32_t byte) { out += static_cast<char>(byte); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xC0 | code >> 6);
    put(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    put(0xE0 | code >> 12);
    put(0x80 | (code >> 6 & 0x3F));
    put(0x80 | (code & 0x3F));
  } else {
    put(0xF0 | code >> 18);
    put(0x80 | (code >> 12 & 0x3F));
    put(0x80 | (code >> 6 & 0x3F));
    put(0x80 | (code & 0x3F));
  }
}

#ifndef _WIN32

void AppendAnsiAsUtf8(std::string_view text, std::string& out) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      AppendCodePoint(byte < 0xA0 ? kCp1252High[byte - 0x80] : byte, out);
    }
  }
}

#else  // _WIN32

// The code page the system's 8-bit text is in, which need not be 1252. In
// pieces that an int can measure; a value so long that a piece ends inside a
// two-byte character is beyond any export.
void AppendAnsiAsUtf8(std::string_view text, std::string& out) {
  constexpr size_t kPiece = 1 << 24;
  for (size_t start = 0; start < text.size(); start += kPiece) {
    Utf16Writer writer{out};
    for (const wchar_t unit : WideFromAnsiCodePage(text.substr(start, kPiece))) writer.Put(unit);
    writer.Finish();
  }
}

#endif  // _WIN32

namespace {

// Text with no escape and no run in it. Text taken as UTF-8 is copied in runs
// of whole sequences; a byte that starts none becomes U+FFFD.
void AppendPlainText(std::string_view text, ExportEncoding encoding, std::string& out) {
  if (encoding == ExportEncoding::Ansi) {
    AppendAnsiAsUtf8(text, out);
    return;
  }
  size_t start = 0;
  for (size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
    } else if (const size_t length = Utf8SequenceAt(text, at); length != 0) {
      at += length;
    } else {
      out.append(text.substr(start, at - start));
      AppendCodePoint(0xFFFD, out);
      start = ++at;
    }
  }
  out.append(text.substr(start));
}

}  // namespace

void AppendExportText(std::string_view raw, bool quoted, ExportEncoding encoding,
                      std::string& out) {
  size_t plain = 0;  // where the text not yet appended begins
  for (size_t at = 0; at < raw.size();) {
    // A plain loop: find_first_of would search its set once per character.
    if (raw[at] != '$' && (raw[at] != '~' || !quoted)) {
      ++at;
      continue;
    }
    if (raw[at] == '~') {
      const char escaped = at + 1 < raw.size() ? EscapedCharacter(raw[at + 1]) : '\0';
      if (escaped == '\0') {
        ++at;
        continue;
      }
      AppendPlainText(raw.substr(plain, at - plain), encoding, out);
      out += escaped;
      plain = at += 2;
      continue;
    }
    const HexRun run = HexRunAt(raw, at);
    if (run.length == 0) {
      ++at;
      continue;
    }
    AppendPlainText(raw.substr(plain, at - plain), encoding, out);
    AppendHexUnits(run.digits, out);
    plain = at += run.length;
  }
  AppendPlainText(raw.substr(plain), encoding, out);
}

void AppendNameAsUtf8(std::string_view name, std::string& out) {
  if (IsValidUtf8(name)) {
    out.append(name);
  } else {
    AppendAnsiAsUtf8(name, out);
  }
}

}  // namespace colvane
