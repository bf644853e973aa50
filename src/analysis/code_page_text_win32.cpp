// The text conversions between wide text, UTF-8 and the system's ANSI code
// page, with the system's own calls: the one place where analysis asks the system.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>

#include "analysis/code_page_text.h"

namespace colvane {

namespace {

bool IsSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

std::string NarrowText(UINT code_page, DWORD flags, const char* fallback, std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  int size =
      WideCharToMultiByte(code_page, flags, wide.data(), length, nullptr, 0, fallback, nullptr);
  if (size <= 0) return std::string(wide.size(), '?');
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(code_page, flags, wide.data(), length, text.data(), size, fallback, nullptr);
  return text;
}

}  // namespace

std::string AnsiCodePageText(std::wstring_view wide) {
  // Without WC_NO_BEST_FIT_CHARS Windows writes a near letter ("A" for a
  // macron A); a UTF-8 code page takes neither that flag nor a default character.
  if (GetACP() == CP_UTF8) return NarrowText(CP_UTF8, 0, nullptr, wide);
  // No ANSI code page holds a character beyond the first 65,536, and Windows
  // would give one "?" for each half of its pair: it is one character, one "?".
  std::wstring single;
  if (std::any_of(wide.begin(), wide.end(), IsSurrogate)) {
    single.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
      if (!IsSurrogate(wide[i])) {
        single += wide[i];
        continue;
      }
      single += L'?';
      const bool pair = wide[i] <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
                        wide[i + 1] <= 0xDFFF;
      if (pair) ++i;
    }
    wide = single;
  }
  return NarrowText(CP_ACP, WC_NO_BEST_FIT_CHARS, "?", wide);
}

std::string AnsiCodePageTextOfUtf8(std::string_view utf8) {
  std::string text;
  // In pieces that an int can measure, never inside a character's sequence.
  constexpr size_t kPiece = 1 << 24;
  for (size_t start = 0; start < utf8.size();) {
    size_t length = std::min(kPiece, utf8.size() - start);
    if (start + length < utf8.size()) {
      size_t cut = length;
      while (cut + 4 > length && (static_cast<unsigned char>(utf8[start + cut]) & 0xC0) == 0x80) {
        --cut;
      }
      if (cut + 4 > length) length = cut;
    }
    text += AnsiCodePageText(WideFromUtf8(utf8.substr(start, length)));
    start += length;
  }
  return text;
}

std::string Utf8Text(std::wstring_view wide) { return NarrowText(CP_UTF8, 0, nullptr, wide); }

std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(std::max(size, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
  return wide;
}

std::wstring WideFromAnsiCodePage(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  int size = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), size);
  return wide;
}

}  // namespace colvane
