// Date-time text in the user's locale form, from the C library's locale.
#include "platform/local_time.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace colvane {
namespace {
std::locale UserLocale() {
  try {
    return std::locale("");
  } catch (const std::exception&) {
    return std::locale::classic();
  }
}
}  // namespace

std::string LocalTimeText(WallTime time) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&seconds, &local);
  std::ostringstream text;
  text.imbue(UserLocale());
  text << std::put_time(&local, "%x %X");
  return text.str();
}

}  // namespace colvane
