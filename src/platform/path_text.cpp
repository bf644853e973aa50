// Path and name conversions.
#include "platform/path_text.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace colvane {

#ifdef _WIN32
std::string AnsiCodePageText(std::wstring_view wide) {
  if (wide.empty()) return {};
  // Without WC_NO_BEST_FIT_CHARS Windows writes a near letter ("A" for a
  // macron A); a UTF-8 code page takes neither that flag nor a default character.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* fallback = utf8 ? nullptr : "?";
  const int length = static_cast<int>(wide.size());
  int size = WideCharToMultiByte(CP_ACP, flags, wide.data(), length, nullptr, 0, fallback, nullptr);
  if (size <= 0) return std::string(wide.size(), '?');
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, flags, wide.data(), length, text.data(), size, fallback, nullptr);
  return text;
}

std::wstring WideFromAnsiCodePage(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  int size = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), size);
  return wide;
}
#endif

std::string NameText(const Path& name) {
#ifdef _WIN32
  return AnsiCodePageText(name.native());
#else
  return name.native();
#endif
}

Path PathFromText(const std::string& text) {
#ifdef _WIN32
  return Path(WideFromAnsiCodePage(text));
#else
  return Path(text);
#endif
}

Path TrimBlanks(const Path& path) {
  const Path::string_type& text = path.native();
  const size_t first = text.find_first_not_of(Path::value_type(' '));
  if (first == Path::string_type::npos) return {};
  const size_t last = text.find_last_not_of(Path::value_type(' '));
  return Path(text.substr(first, last - first + 1));
}

}  // namespace colvane
