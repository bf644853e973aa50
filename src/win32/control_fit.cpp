// Kept apart from the Win32 calls so that it is tested without a display.
#include "win32/control_fit.h"

#include <algorithm>

namespace colvane {

bool WrapsText(int box_height, int line_height) { return 2 * box_height > 3 * line_height; }

Rect FitToText(Rect box, int text_width, int text_height) {
  box.width = std::max(box.width, text_width);
  box.height = std::max(box.height, text_height);
  return box;
}

}  // namespace colvane
