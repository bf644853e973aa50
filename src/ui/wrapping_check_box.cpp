// The style draws the indicator and the focus frame; only the text is laid out here.
#include "ui/wrapping_check_box.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace colvane {

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent) {}

void WrappingCheckBox::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QRect text_area = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);

  QStyleOptionButton indicator = option;
  indicator.text.clear();
  indicator.state &= ~QStyle::State_HasFocus;
  painter.drawControl(QStyle::CE_CheckBox, indicator);

  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
  painter.drawItemText(text_area, flags, option.palette, isEnabled(), option.text,
                       QPalette::WindowText);
  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.rect =
        style()->itemTextRect(option.fontMetrics, text_area, flags, isEnabled(), option.text);
    focus.rect = focus.rect.adjusted(-1, 0, 1, 0).intersected(rect());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

}  // namespace colvane
