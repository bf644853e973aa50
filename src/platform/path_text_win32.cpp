// Path and name conversions on Windows: wide paths, report text in the ANSI
// code page, message text in UTF-8.
#include "platform/path_text.h"

#include <algorithm>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/windows_paths.h"

namespace colvane {

std::string NameText(const Path& name) { return AnsiCodePageText(name.native()); }

std::string ReportPathText(const Path& relative) {
  // Before the code page: in a double-byte one the second byte of a character may be 0x5C.
  std::wstring text = relative.native();
  std::replace(text.begin(), text.end(), L'\\', L'/');
  return AnsiCodePageText(text);
}

std::string MessageText(const Path& path) {
  std::wstring text = path.native();
  std::replace(text.begin(), text.end(), L'/', L'\\');
  return Utf8Text(text);
}

Path PathFromText(const std::string& text) { return Path(WideFromAnsiCodePage(text)); }

Path::string_type FileNameKey(const Path& name) {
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
}

Path ResolveDriveRelative(const Path& path) {
  if (!path.has_root_name() || path.has_root_directory()) return path;
  const std::wstring& text = path.native();
  // "\\server" and "\\?\" forms have a root name too; only "X:" starts a drive-relative path.
  if (text.size() < 2 || text[1] != L':') return path;
  return Path(FullPath(text));
}

}  // namespace colvane
