// For the window's tests: answers the message boxes that the window opens, as
// a person would press OK, and keeps what each box showed.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace colvane {

struct AnsweredBox {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  QString text;
  QMessageBox::StandardButtons buttons;
  bool modal = false;
  QWidget* parent = nullptr;
};

class BoxAnswerer {
 public:
  BoxAnswerer() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { AnswerOpenBox(); });
    timer_.start();
  }

  const std::vector<AnsweredBox>& boxes() const { return boxes_; }

 private:
  void AnswerOpenBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    boxes_.push_back({box->icon(), box->windowTitle(), box->text(), box->standardButtons(),
                      box->isModal(), box->parentWidget()});
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
      ok->click();
    } else {
      box->reject();
    }
  }

  QTimer timer_;
  std::vector<AnsweredBox> boxes_;
};

}  // namespace colvane
