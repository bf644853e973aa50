// Whether the window can open at all: a display to open it on, looked up
// before Qt starts, since Qt ends the program abnormally without one.
#pragma once

#include <functional>

namespace colvane {

using Environment = std::function<const char*(const char* name)>;

// True where Qt's platform needs no display (QT_QPA_PLATFORM offscreen,
// minimal, vnc, ...) or where DISPLAY or WAYLAND_DISPLAY names one.
bool DisplayAvailable(const Environment& environment);

// From here on, Qt's own failure to open the display (a DISPLAY that names no
// running server) ends the program as a missing display does, with status 1.
void EndQuietlyWithoutDisplay();

}  // namespace colvane
