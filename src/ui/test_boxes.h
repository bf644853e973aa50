// For the window's tests: answers the message boxes that the window opens, as
// a person would press OK, and keeps what each box showed.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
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
  // The label that shows the text: its format, the height it has and the
  // height its text needs at its width, and the height of one line in it.
  Qt::TextFormat text_format = Qt::AutoText;
  int label_height = 0;
  int needed_height = 0;
  int line_height = 0;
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
    AnsweredBox answered{box->icon(),    box->windowTitle(), box->text(), box->standardButtons(),
                         box->isModal(), box->parentWidget()};
    answered.text_format = box->textFormat();
    if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      answered.label_height = label->height();
      answered.needed_height = label->heightForWidth(label->width());
      answered.line_height = label->fontMetrics().lineSpacing();
    }
    boxes_.push_back(answered);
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
