// A check box whose text wraps onto further lines within its width, for the
// window's options whose texts are wider than their boxes in many fonts.
#pragma once

#include <QCheckBox>

namespace colvane {

class WrappingCheckBox : public QCheckBox {
 public:
  WrappingCheckBox(const QString& text, QWidget* parent);

  // The size the box needs at `width` to show its text whole, wrapped: wider
  // than `width` where a word does not fit it.
  QSize SizeForWidth(int width) const;
  // The size with the text on one line.
  QSize OneLineSize() const;
  // The part of the box, at its size now, that its text is drawn in.
  QRect TextArea() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect TextAreaFor(const QRect& box) const;
};

}  // namespace colvane
