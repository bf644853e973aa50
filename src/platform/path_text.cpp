// Path and name conversions.
#include "platform/path_text.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace colvane {

std::string NameText(const Path& name) {
#ifdef _WIN32
  const std::wstring& wide = name.native();
  if (wide.empty()) return {};
  int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                 "?", nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, "?",
                      nullptr);
  return text;
#else
  return name.native();
#endif
}

Path PathFromText(const std::string& text) {
#ifdef _WIN32
  if (text.empty()) return {};
  int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return Path(wide);
#else
  return Path(text);
#endif
}

}  // namespace colvane
