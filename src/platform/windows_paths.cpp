// Long path forms and system messages on Windows.
#include "platform/windows_paths.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/path_text.h"

namespace colvane {

namespace {
// CreateDirectoryW refuses 248 characters and more; files stop at 260.
constexpr size_t kClassicFolderLimit = 248;
}  // namespace

std::wstring SystemPath(const Path& path) {
  const std::wstring& text = path.native();
  // Text already in a "\\?\" or "\\.\" form goes through at any length, since a second prefix
  // would spoil it.
  if (text.size() < kClassicFolderLimit || text.rfind(L"\\\\?\\", 0) == 0 ||
      text.rfind(L"\\\\.\\", 0) == 0) {
    return text;
  }
  // Made whole first, because behind "\\?\" the system no longer resolves "..", "/" or a relative
  // start. A share loses its two leading backslashes: "\\srv\data" becomes "\\?\UNC\srv\data".
  const std::wstring full = FullPath(text);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::wstring FullPath(const std::wstring& text) {
  DWORD size = GetFullPathNameW(text.c_str(), 0, nullptr, nullptr);
  if (size == 0) return text;
  std::wstring full(size, L'\0');
  DWORD used = GetFullPathNameW(text.c_str(), size, full.data(), nullptr);
  // The first call counts the final NUL, a successful second one does not: 5, then 4 for "C:\a". A
  // result not below `size` means the path outgrew the buffer between the calls.
  if (used == 0 || used >= size) return text;
  full.resize(used);
  return full;
}

std::string WindowsErrorText(unsigned long error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) return "error " + std::to_string(error);
  std::wstring_view text(buffer, length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  // `text` only views the system's buffer, so it is converted before LocalFree releases that
  // buffer.
  std::string message = Utf8Text(text);
  LocalFree(buffer);
  return message;
}

}  // namespace colvane
#endif
