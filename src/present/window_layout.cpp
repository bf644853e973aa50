// Twips to pixels, the Tab order and the layout at any size, kept apart from
// either toolkit so that both windows lay out alike and are tested without a display.
#include "present/window_layout.h"

#include <algorithm>

namespace colvane {

// Finds controls in the fixed table, turns their twips into pixels and works out where they stand
// as the window grows. A place at the minimum size, with the extra room beyond MinimumClient, goes
// through FollowedPlace, which treats the two axes separately by the same rules. The functions
// keep no state, and the lengths given to one call must share a unit.
std::size_t WindowControlIndex(int id) {
  for (std::size_t at = 0; at < kWindowControls.size(); ++at) {
    if (kWindowControls[at].id == id) return at;
  }
  return kWindowControls.size();
}

const WindowControl& WindowControlOf(WindowControlId id) {
  const std::size_t at = WindowControlIndex(id);
  // The grid is not in the table, so its identifier ends up past the end and gets kGridControl, as
  // does any other identifier not found there.
  return at < kWindowControls.size() ? kWindowControls[at] : kGridControl;
}

int PixelsFromTwips(int twips, int dpi) {
  // In 64 bits: twips times a high DPI overflows no int on the way.
  const long long scaled = 2LL * twips * dpi + kTwipsPerInch;
  // Adding half the divisor rounds to nearest: 1,328 twips at 96 DPI is 88.53 pixels, and 256,416
  // / 2,880 gives 89.
  return static_cast<int>(scaled / (2LL * kTwipsPerInch));
}

Rect PixelsOf(Rect twips, int dpi) {
  const int left = PixelsFromTwips(twips.left, dpi);
  const int top = PixelsFromTwips(twips.top, dpi);
  return {left, top, PixelsFromTwips(twips.Right(), dpi) - left,
          PixelsFromTwips(twips.Bottom(), dpi) - top};
}

WindowControlId NextInWindowTabOrder(int from, bool backwards) {
  const auto count = static_cast<int>(kWindowTabOrder.size());
  const auto found = std::find(kWindowTabOrder.begin(), kWindowTabOrder.end(), from);
  if (found == kWindowTabOrder.end())
    return backwards ? kWindowTabOrder.back() : kWindowTabOrder.front();
  const int at = static_cast<int>(found - kWindowTabOrder.begin());
  // Going back adds count - 1 instead of taking 1 away, which keeps the remainder from being
  // negative: from place 0 of 15, 14 % 15 is the last control.
  return kWindowTabOrder[static_cast<std::size_t>((at + (backwards ? count - 1 : 1)) % count)];
}

Size MinimumClient(Rect extent, Size design, Size margins) {
  // The right box ends at 10,920 twips, so with the 240 margin the width is 11,160, not the
  // design's 10,890.
  return {std::max(design.width, extent.Right() + margins.width),
          std::max(design.height, extent.Bottom() + margins.height)};
}

namespace {

// The start and the length of a control on one axis, `extra` units further.
void FollowOnAxis(Follow follow, int extra, int& start, int& length) {
  const int first_half = extra / 2;
  switch (follow) {
    case Follow::Stay:
      break;
    case Follow::FarEdge:
      start += extra;
      break;
    case Follow::Grow:
      length += extra;
      break;
    case Follow::FirstHalf:
      length += first_half;
      break;
    case Follow::SecondHalf:
      start += first_half;
      // The second half takes the odd unit: of 101 extra, the left box grows by 50, the right one
      // moves by 50 and grows by 51, so the gap stays and the far edge moves by the full 101.
      length += extra - first_half;
      break;
  }
}

}  // namespace

Rect FollowedPlace(const WindowControl& control, Rect at_minimum, Size extra) {
  Rect place = at_minimum;
  FollowOnAxis(control.across, std::max(extra.width, 0), place.left, place.width);
  FollowOnAxis(control.down, std::max(extra.height, 0), place.top, place.height);
  return place;
}

Rect NoteLinePlace(Rect note, Rect caption_before, int char_width, int right_edge) {
  // The note moves right when the caption is wide but not left of its own place; with no room
  // before the right edge its width is 0.
  note.left = std::max(note.left, caption_before.Right() + std::max(char_width, 0));
  note.width = std::max(right_edge - note.left, 0);
  return note;
}

ColumnsPagePlaces LayOutColumnsPage(Rect page, Size filter_box, Size count_line, Size save_button,
                                    int gap) {
  ColumnsPagePlaces places;
  const int row_height = std::max({filter_box.height, count_line.height, save_button.height});
  const int row_top = page.top + gap;
  auto in_row = [row_top, row_height](int left, Size size) {
    return Rect{left, row_top + (row_height - size.height) / 2, size.width, size.height};
  };
  // Placed from the right, since each place needs the left edge of the one before; the filter box
  // gets what remains, down to 0.
  places.save = in_row(page.Right() - gap - save_button.width, save_button);
  places.count = in_row(places.save.left - gap - count_line.width, count_line);
  const int filter_left = page.left + gap;
  places.filter =
      in_row(filter_left, {std::max(places.count.left - gap - filter_left, 0), filter_box.height});
  const int grid_top = row_top + row_height + gap;
  places.grid = {page.left, grid_top, page.width, std::max(page.Bottom() - grid_top, 0)};
  return places;
}

}  // namespace colvane
