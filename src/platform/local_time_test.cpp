#include "platform/local_time.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace colvane {
namespace {

// The classic locale writes %x %X as MM/DD/YY HH:MM:SS.
TEST(LocalTimeText, WritesTheDateABlankAndTheTimeToTheSecond) {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 22;
  local.tm_hour = 14;
  local.tm_min = 5;
  local.tm_sec = 9;
  local.tm_isdst = -1;
  WallTime time = std::chrono::system_clock::from_time_t(std::mktime(&local));
  std::string text = LocalTimeText(time);
  // Whatever the locale, the text holds the seconds and one blank between date and time.
  EXPECT_NE(text.find("05"), std::string::npos) << text;
  EXPECT_NE(text.find("09"), std::string::npos) << text;
  EXPECT_NE(text.find(' '), std::string::npos) << text;
  if (std::getenv("LC_ALL") == nullptr && std::getenv("LC_TIME") == nullptr &&
      std::getenv("LANG") == nullptr) {
    EXPECT_EQ(text, "12/22/26 14:05:09");
  }
}

}  // namespace
}  // namespace colvane
