// One axis at a time, in the order of the design's edges on that axis, so that
// an item is placed after every item before it on that axis.
#include "present/fitted_places.h"

#include <algorithm>
#include <cstddef>

namespace colvane {
namespace {

bool Intersect(const Rect& a, const Rect& b) {
  return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.left < b.Right() &&
         b.left < a.Right() && a.top < b.Bottom() && b.top < a.Bottom();
}

// Rows (or columns) shared by more than the pixels that count as touching.
bool SharesRows(const Rect& a, const Rect& b, int touching) {
  return a.top < b.Bottom() - touching && b.top < a.Bottom() - touching;
}

bool SharesColumns(const Rect& a, const Rect& b, int touching) {
  return a.left < b.Right() - touching && b.left < a.Right() - touching;
}

}  // namespace

std::vector<Rect> FitPlaces(const std::vector<LayoutItem>& items, int min_gap, int touching) {
  const std::size_t count = items.size();
  std::vector<Rect> places(count);
  for (std::size_t i = 0; i < count; ++i) {
    const LayoutItem& item = items[i];
    Size size = item.room.wider;
    if (item.room.taller) {
      const Rect taller{item.design.left, item.design.top, item.room.taller->width,
                        item.room.taller->height};
      const bool covers = std::any_of(items.begin(), items.end(), [&](const LayoutItem& other) {
        return &other != &item && Intersect(taller, other.design);
      });
      if (!covers) size = *item.room.taller;
    }
    places[i] = {item.design.left, item.design.top, size.width, size.height};
  }

  const auto push = [&](bool across) {
    const auto start = [across](const Rect& r) { return across ? r.left : r.top; };
    const auto end = [across](const Rect& r) { return across ? r.Right() : r.Bottom(); };
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return start(items[a].design) < start(items[b].design);
    });
    for (std::size_t b : order) {
      const Rect& design_b = items[b].design;
      int to = start(places[b]);
      for (std::size_t a = 0; a < count; ++a) {
        const Rect& design_a = items[a].design;
        if (a == b || end(design_a) - touching > start(design_b)) continue;
        // Neighbours on this axis: their rows (or columns) overlap as they now stand.
        const bool neighbours = across ? SharesRows(places[a], places[b], touching)
                                       : SharesColumns(places[a], places[b], touching);
        if (!neighbours) continue;
        const int gap = std::clamp(start(design_b) - end(design_a), 0, min_gap);
        to = std::max(to, end(places[a]) + gap);
      }
      (across ? places[b].left : places[b].top) = to;
    }
  };
  push(true);
  push(false);
  return places;
}

}  // namespace colvane
