// Twips to pixels and the Tab order, kept apart from the Win32 calls so that
// they are tested without a display.
#include "win32/window_layout.h"

#include <algorithm>

namespace colvane {

std::size_t ControlIndex(int id) {
  for (std::size_t at = 0; at < kControls.size(); ++at) {
    if (kControls[at].id == id) return at;
  }
  return kControls.size();
}

int TwipsToPixels(int twips, int dpi) {
  // In 64 bits: twips times a high DPI overflows no int on the way.
  const long long scaled = 2LL * twips * dpi + kTwipsPerInch;
  return static_cast<int>(scaled / (2LL * kTwipsPerInch));
}

PixelRect ToPixels(TwipsRect place, int dpi) {
  // Width and height from the edges, so that neighbours that touch in twips
  // touch in pixels too.
  const int left = TwipsToPixels(place.left, dpi);
  const int top = TwipsToPixels(place.top, dpi);
  return {left, top, TwipsToPixels(place.left + place.width, dpi) - left,
          TwipsToPixels(place.top + place.height, dpi) - top};
}

bool WrapsText(int box_height, int line_height) { return 2 * box_height > 3 * line_height; }

PixelRect FitToText(PixelRect box, int text_width, int text_height) {
  box.width = std::max(box.width, text_width);
  box.height = std::max(box.height, text_height);
  return box;
}

ControlId NextInTabOrder(int from, bool backwards) {
  const auto count = static_cast<int>(kTabOrder.size());
  const auto found = std::find(kTabOrder.begin(), kTabOrder.end(), from);
  if (found == kTabOrder.end()) return backwards ? kTabOrder.back() : kTabOrder.front();
  const int at = static_cast<int>(found - kTabOrder.begin());
  return kTabOrder[static_cast<std::size_t>((at + (backwards ? count - 1 : 1)) % count)];
}

}  // namespace colvane
