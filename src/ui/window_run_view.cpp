// Texts from the run are in the system's 8-bit encoding; they become QStrings
// through fromLocal8Bit on their way into the labels and boxes.
#include "ui/window_run_view.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

namespace colvane {

namespace {

// The tooltip of the warning line lists at most this many notes.
constexpr qsizetype kWarningsListed = 20;

}  // namespace

void PresentModalBox(QWidget& parent, const MessageBoxSpec& box) {
  QMessageBox message(box.icon, box.title, box.text, QMessageBox::Ok, &parent);
  message.setDefaultButton(QMessageBox::Ok);
  message.exec();
}

WindowRunView::WindowRunView(QWidget& window, QLabel& file_count, QLabel& seconds,
                             QLabel& warning_line)
    : window_(window), file_count_(file_count), seconds_(seconds), warning_line_(warning_line) {}

void WindowRunView::ShowFileCount(std::int64_t count) {
  file_count_.setText(QString::number(count));
}

void WindowRunView::ShowSeconds(std::int64_t seconds) {
  seconds_.setText(QString::number(seconds));
}

void WindowRunView::RefreshView() {
  const auto now = now_();
  if (last_paint_ && now - *last_paint_ < kRepaintInterval) {
    pending_ = true;
    return;
  }
  PaintNow(now);
}

void WindowRunView::PaintNow(std::chrono::steady_clock::time_point now) {
  pending_ = false;
  last_paint_ = now;
  // The window system's own events (exposure, resizing, the window manager's
  // are-you-alive pings) are handled, so the window is redrawn and not taken
  // for hung; user input stays out, and MainWindow drops it once the run is over.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // The labels' own updates may wait for an idle moment that a busy run never
  // gives; painting them here puts the values on screen now.
  file_count_.repaint();
  seconds_.repaint();
  warning_line_.repaint();
}

void WindowRunView::PaintPending() {
  if (pending_) PaintNow(now_());
}

void WindowRunView::ShowBox(const MessageBoxSpec& box) {
  // The box is the run's last word: the counters it speaks of are shown first.
  PaintPending();
  present_box_(window_, box);
}

void WindowRunView::ShowError(const std::string& message) {
  ShowBox({QMessageBox::Critical, QString::fromLatin1(kApplicationTitle),
           QString::fromLocal8Bit(message)});
}

void WindowRunView::ShowInfo(const std::string& message, const std::string& title) {
  ShowBox(
      {QMessageBox::Information, QString::fromLocal8Bit(title), QString::fromLocal8Bit(message)});
}

void WindowRunView::ShowWarning(const std::string& message) {
  ++warning_count_;
  last_warning_ = QString::fromLocal8Bit(message);
  if (first_warnings_.size() < kWarningsListed) first_warnings_.append(last_warning_);
  UpdateWarningLine();
}

void WindowRunView::BeginRun() {
  warning_count_ = 0;
  first_warnings_.clear();
  last_warning_.clear();
  pending_ = false;
  UpdateWarningLine();
}

void WindowRunView::UpdateWarningLine() {
  if (warning_count_ == 0) {
    warning_line_.clear();
    warning_line_.setToolTip(QString());
    return;
  }
  const QString line =
      warning_count_ == 1
          ? last_warning_
          : QStringLiteral("%1 notes; last: %2").arg(warning_count_).arg(last_warning_);
  // Elided rather than wrapped, so that the line never grows over its neighbours.
  warning_line_.setText(
      QFontMetrics(warning_line_.font()).elidedText(line, Qt::ElideMiddle, warning_line_.width()));
  QString tip = first_warnings_.join(QLatin1Char('\n'));
  if (warning_count_ > first_warnings_.size()) {
    tip += QStringLiteral("\n… and %1 more").arg(warning_count_ - first_warnings_.size());
  }
  warning_line_.setToolTip(tip);
}

}  // namespace colvane
