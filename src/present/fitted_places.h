// FitPlaces: the window's controls at their design places, each grown to hold
// its text in the window's font and scale, and moved along where a grown
// neighbour needs the room, so that no text is cut and no control covers
// another. Both windows measure their controls and place them here.
#pragma once

#include <optional>
#include <vector>

#include "present/window_layout.h"

namespace colvane {

// The size a control needs to show its text whole, from its design size on.
struct TextRoom {
  Size wider;                  // growing to the right (and down, where one line needs it)
  std::optional<Size> taller;  // a control whose text wraps: growing down instead
};

struct LayoutItem {
  Rect design;
  TextRoom room;
};

// The place of each item. Each takes its taller size where that covers no
// other item's design place, and its wider size otherwise. Then each item moves
// right just far enough to keep clear of the grown items to its left whose
// rows it shares, and then down, likewise, from the grown items above it; a
// gap of the design narrower than `min_gap` is kept as it was, and two design
// places that overlap by `touching` pixels at most come to touch: twips seldom
// fall on whole pixels. Items whose design places overlap further (a box
// standing on its tabs) leave each other be.
std::vector<Rect> FitPlaces(const std::vector<LayoutItem>& items, int min_gap, int touching);

}  // namespace colvane
