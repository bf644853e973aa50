// Sizes come from the controls' fonts and the style's metrics; the places
// from FitPlaces, which knows nothing of widgets.
#include "ui/fitted_layout.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <functional>

#include "ui/wrapping_check_box.h"

namespace colvane {

namespace {

// Room for text that wraps: `size_at(width)` is the size the whole control
// needs at that width (wider than `width` where one word does not fit).
TextRoom WrappedRoom(QSize design, const std::function<QSize(int)>& size_at, QSize one_line) {
  TextRoom room;
  const QSize at_design = size_at(design.width());
  if (at_design.width() <= design.width()) {
    room.taller = QSize(design.width(), std::max(design.height(), at_design.height()));
  }
  // The narrowest width from the design's on at which the text fits the design's height.
  for (int width = design.width(); width < one_line.width(); ++width) {
    const QSize needed = size_at(width);
    if (needed.width() <= width && needed.height() <= design.height()) {
      room.wider = QSize(width, design.height());
      return room;
    }
  }
  room.wider = one_line.expandedTo(design);
  return room;
}

// Design places that overlap by a pixel at most count as touching: twips seldom
// fall on whole pixels.
constexpr int kTouching = 1;

bool SharesRows(const QRect& a, const QRect& b) {
  return a.top() <= b.bottom() && b.top() <= a.bottom();
}

bool SharesColumns(const QRect& a, const QRect& b) {
  return a.left() <= b.right() && b.left() <= a.right();
}

}  // namespace

TextRoom TextRoomOf(const QWidget& control, QSize design, const QString& widest_text) {
  const QFontMetrics metrics = control.fontMetrics();
  if (const auto* box = dynamic_cast<const WrappingCheckBox*>(&control)) {
    return WrappedRoom(
        design, [box](int width) { return box->SizeForWidth(width); }, box->OneLineSize());
  }
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    // Measured as a label of the same font that holds the text on one line.
    QLabel one_line(widest_text.isEmpty() ? label->text() : widest_text);
    one_line.setFont(label->font());
    one_line.setTextFormat(label->textFormat());
    const QSize line = one_line.sizeHint();
    if (!label->wordWrap()) return {line.expandedTo(design), std::nullopt};
    const int widest_word = label->minimumSizeHint().width();
    return WrappedRoom(
        design,
        [label, widest_word](int width) {
          return QSize(std::max(width, widest_word), label->heightForWidth(width));
        },
        line);
  }
  const QStyle& style = *control.style();
  const int frame = style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &control);
  if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
    const int margin = style.pixelMetric(QStyle::PM_ButtonMargin, nullptr, &control);
    const QSize text(metrics.horizontalAdvance(button->text()), metrics.height());
    return {(text + QSize(2 * (margin + frame), 2 * frame)).expandedTo(design), std::nullopt};
  }
  if (qobject_cast<const QLineEdit*>(&control)) {
    return {design.expandedTo(QSize(0, metrics.height() + 2 * frame)), std::nullopt};
  }
  return {design, std::nullopt};
}

std::vector<QRect> FitPlaces(const std::vector<LayoutItem>& items) {
  const size_t count = items.size();
  std::vector<QRect> places(count);
  for (size_t i = 0; i < count; ++i) {
    const LayoutItem& item = items[i];
    QSize size = item.room.wider;
    if (item.room.taller) {
      const QRect taller(item.design.topLeft(), *item.room.taller);
      const bool covers = std::any_of(items.begin(), items.end(), [&](const LayoutItem& other) {
        return &other != &item && taller.intersects(other.design);
      });
      if (!covers) size = *item.room.taller;
    }
    places[i] = QRect(item.design.topLeft(), size);
  }

  // One axis at a time, in the order of the design's edges on that axis; an
  // item before another on the axis is placed first.
  auto push = [&](bool across) {
    auto start = [across](const QRect& r) { return across ? r.left() : r.top(); };
    auto end = [across](const QRect& r) { return across ? r.right() + 1 : r.bottom() + 1; };
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return start(items[a].design) < start(items[b].design); });
    for (size_t b : order) {
      const QRect& design_b = items[b].design;
      int to = start(places[b]);
      for (size_t a = 0; a < count; ++a) {
        const QRect& design_a = items[a].design;
        if (a == b || end(design_a) - kTouching > start(design_b)) continue;
        // Neighbours on this axis: their rows (or columns) overlap as they now stand.
        const bool neighbours =
            across ? SharesRows(places[a], places[b]) : SharesColumns(places[a], places[b]);
        if (!neighbours) continue;
        const int gap = std::clamp(start(design_b) - end(design_a), 0, kMinGap);
        to = std::max(to, end(places[a]) + gap);
      }
      places[b].moveTo(across ? QPoint(to, places[b].top()) : QPoint(places[b].left(), to));
    }
  };
  push(true);
  push(false);
  return places;
}

}  // namespace colvane
