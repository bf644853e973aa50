// Path and name conversions.
#include "platform/path_text.h"

#include <algorithm>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/windows_paths.h"
#endif

namespace colvane {

std::string NameText(const Path& name) {
#ifdef _WIN32
  return AnsiCodePageText(name.native());
#else
  return name.native();
#endif
}

std::string ReportPathText(const Path& relative) {
#ifdef _WIN32
  // Before the code page: in a double-byte one the second byte of a character may be 0x5C.
  std::wstring text = relative.native();
  std::replace(text.begin(), text.end(), L'\\', L'/');
  return AnsiCodePageText(text);
#else
  return relative.native();
#endif
}

std::string MessageText(const Path& path) {
#ifdef _WIN32
  std::wstring text = path.native();
  std::replace(text.begin(), text.end(), L'/', L'\\');
  return Utf8Text(text);
#else
  return path.native();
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

Path::string_type FileNameKey(const Path& name) {
#ifdef _WIN32
  std::wstring key = name.native();
  if (key.empty()) return key;
  const int length = static_cast<int>(key.size());
  std::wstring upper(key.size(), L'\0');
  // The invariant upper case maps one unit to one, as the file system's table does.
  if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, key.data(), length, upper.data(),
                    length, nullptr, nullptr, 0) == length) {
    return upper;
  }
  CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
  return key;
#else
  return name.native();
#endif
}

Path ResolveDriveRelative(const Path& path) {
#ifdef _WIN32
  if (!path.has_root_name() || path.has_root_directory()) return path;
  const std::wstring& text = path.native();
  // "\\server" and "\\?\" forms have a root name too; only "X:" starts a drive-relative path.
  if (text.size() < 2 || text[1] != L':') return path;
  return Path(FullPath(text));
#else
  return path;
#endif
}

}  // namespace colvane
