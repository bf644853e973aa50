// Sizes come from the controls' fonts and the style's metrics.
#include "ui/fitted_layout.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <functional>
#include <optional>

#include "ui/wrapping_check_box.h"

namespace colvane {

namespace {

Size ModelSize(QSize size) { return {size.width(), size.height()}; }

// Room for text that wraps: `size_at(width)` is the size the whole control
// needs at that width (wider than `width` where one word does not fit).
TextRoom WrappedRoom(QSize design, const std::function<QSize(int)>& size_at, QSize one_line) {
  TextRoom room;
  const QSize at_design = size_at(design.width());
  if (at_design.width() <= design.width()) {
    room.taller = Size{design.width(), std::max(design.height(), at_design.height())};
  }
  // The narrowest width from the design's on at which the text fits the design's height.
  for (int width = design.width(); width < one_line.width(); ++width) {
    const QSize needed = size_at(width);
    if (needed.width() <= width && needed.height() <= design.height()) {
      room.wider = Size{width, design.height()};
      return room;
    }
  }
  room.wider = ModelSize(one_line.expandedTo(design));
  return room;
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
    if (!label->wordWrap()) return {ModelSize(line.expandedTo(design)), std::nullopt};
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
    return {ModelSize((text + QSize(2 * (margin + frame), 2 * frame)).expandedTo(design)),
            std::nullopt};
  }
  if (qobject_cast<const QLineEdit*>(&control)) {
    return {ModelSize(design.expandedTo(QSize(0, metrics.height() + 2 * frame))), std::nullopt};
  }
  return {ModelSize(design), std::nullopt};
}

}  // namespace colvane
