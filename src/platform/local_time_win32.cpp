// Date-time text in the user's locale form, as the Regional settings have it.
#include "platform/local_time.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/path_text.h"

namespace colvane {
namespace {
// The date or the time that one of GetDateFormatEx and GetTimeFormatEx writes.
template <typename Format>
std::wstring FormattedText(Format format) {
  int size = format(nullptr, 0);
  if (size <= 0) return {};
  std::wstring text(static_cast<size_t>(size), L'\0');
  size = format(text.data(), size);
  text.resize(size > 0 ? static_cast<size_t>(size - 1) : 0);  // less the final NUL
  return text;
}
}  // namespace

std::string LocalTimeText(WallTime time) {
  // The user's short date and long time, as the Regional settings show them.
  constexpr long long kUnixEpochIn100ns = 116444736000000000LL;
  const long long seconds =
      std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
  const unsigned long long ticks =
      static_cast<unsigned long long>(seconds * 10000000LL + kUnixEpochIn100ns);
  FILETIME file_time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  if (!FileTimeToSystemTime(&file_time, &utc) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return {};
  }
  std::wstring text = FormattedText([&](wchar_t* out, int size) {
    return GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, out, size,
                           nullptr);
  });
  text += L' ';
  text += FormattedText([&](wchar_t* out, int size) {
    return GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &local, nullptr, out, size);
  });
  return AnsiCodePageText(text);
}

}  // namespace colvane
