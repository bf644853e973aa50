// The style draws the indicator and the focus frame; only the text is laid out here.
#include "ui/wrapping_check_box.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace colvane {

namespace {

// Measuring in SizeForWidth and drawing in paintEvent share these flags, so the text breaks into
// the same lines in both.
constexpr int kTextFlags =
    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

}  // namespace

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent) {}

QRect WrappingCheckBox::TextAreaFor(const QRect& box) const {
  QStyleOptionButton option;
  initStyleOption(&option);
  option.rect = box;
  return style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
}

QRect WrappingCheckBox::TextArea() const { return TextAreaFor(rect()); }

QSize WrappingCheckBox::SizeForWidth(int width) const {
  // The height of 100000 is only ample room; the style is asked how much of the width is left for
  // text.
  const QRect area = TextAreaFor(QRect(0, 0, width, 100000));
  const QSize text = fontMetrics()
                         .boundingRect(QRect(0, 0, area.width(), 100000), kTextFlags, this->text())
                         .size();
  const int indicator = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
  // What the style keeps beside the text is added back. With width 200, a text area of 176 and
  // wrapped text 150 wide, the result is 24 + 150 = 174; a single word 190 wide gives 214, more
  // than was offered.
  return QSize(width - area.width() + text.width(), std::max(text.height(), indicator));
}

QSize WrappingCheckBox::OneLineSize() const {
  const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
  // Beside the text: the indicator and the spacing after it.
  constexpr int kWide = 100000;
  // Measured in a box of generous width, so the answer does not depend on the widget's present
  // size.
  const int beside = kWide - TextAreaFor(QRect(0, 0, kWide, text.height())).width();
  const int indicator = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
  return QSize(beside + text.width(), std::max(text.height(), indicator));
}

void WrappingCheckBox::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QRect text_area = TextArea();

  // This copy loses its text and focus state, so the style draws the indicator alone; the wrapped
  // text and its frame follow below.
  QStyleOptionButton indicator = option;
  indicator.text.clear();
  indicator.state &= ~QStyle::State_HasFocus;
  painter.drawControl(QStyle::CE_CheckBox, indicator);

  painter.drawItemText(text_area, kTextFlags, option.palette, isEnabled(), option.text,
                       QPalette::WindowText);
  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.rect =
        style()->itemTextRect(option.fontMetrics, text_area, kTextFlags, isEnabled(), option.text);
    // One pixel of air on either side of the text, cut back to the widget, outside which nothing
    // can be painted.
    focus.rect = focus.rect.adjusted(-1, 0, 1, 0).intersected(rect());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

}  // namespace colvane
