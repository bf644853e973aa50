// How a Win32 control's design place is fitted to its text in the font the
// window uses: grown, never shrunk, so that no caption is cut.
#pragma once

#include "present/window_layout.h"

namespace colvane {

// A label wraps its text when its box holds more than a line and a half;
// a shorter one shows a single line.
bool WrapsText(int box_height, int line_height);

// The box grown to the right and down as far as the text needs, never shrunk.
Rect FitToText(Rect box, int text_width, int text_height);

}  // namespace colvane
