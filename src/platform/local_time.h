// Wall-clock times as the reports write them: the date and the time to the
// second in the form of the user's locale.
#pragma once

#include <chrono>
#include <string>

namespace colvane {

using WallTime = std::chrono::system_clock::time_point;

// The local date, a blank and the local time, as the environment's locale
// writes them (the classic locale when it cannot be loaded). The program's
// global locale is left alone.
std::string LocalTimeText(WallTime time);

}  // namespace colvane
