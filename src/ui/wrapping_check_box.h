// A check box whose text wraps onto further lines within its fixed size, as the
// window's copy option needs: its text is wider than the box in most fonts.
#pragma once

#include <QCheckBox>

namespace colvane {

class WrappingCheckBox : public QCheckBox {
 public:
  WrappingCheckBox(const QString& text, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace colvane
