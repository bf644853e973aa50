// FittedLayout: the window's controls at their design places, each grown to
// hold its text in the user's font and scale, and moved along where a grown
// neighbour needs the room, so that no text is cut and no control covers another.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace colvane {

// The size a control needs to show its text whole, from its design size on.
struct TextRoom {
  QSize wider;                  // growing to the right (and down, where one line needs it)
  std::optional<QSize> taller;  // a control whose text wraps: growing down instead
};

// `widest_text`, where not empty, is the longest text the control will be
// given (a counter's), measured in place of the text it holds now.
TextRoom TextRoomOf(const QWidget& control, QSize design, const QString& widest_text = QString());

struct LayoutItem {
  QRect design;
  TextRoom room;
};

// The place of each item. Each takes its taller size where that covers no
// other item's design place, and its wider size otherwise. Then each item moves
// right just far enough to keep clear of the grown items to its left whose
// rows it shares, and then down, likewise, from the grown items above it; a
// gap of the design narrower than kMinGap is kept as it was, and two design
// places that overlap by one pixel come to touch.
inline constexpr int kMinGap = 4;
std::vector<QRect> FitPlaces(const std::vector<LayoutItem>& items);

}  // namespace colvane
