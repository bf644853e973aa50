// Texts from the run are in the system's 8-bit encoding; they become QStrings
// through fromLocal8Bit on their way into the labels and boxes.
#include "ui/window_run_view.h"

#include "present/note_line.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

namespace colvane {

namespace {

// The tooltip of the warning line lists at most this many notes.
constexpr qsizetype kWarningsListed = 20;

}  // namespace

void PresentModalBox(QWidget& parent, const MessageBoxSpec& box) {
  QMessageBox message(box.icon, box.title, box.text, QMessageBox::Ok, &parent);
  // The run's texts hold file names, which may look like markup; each line
  // of the text is a line of the box.
  message.setTextFormat(Qt::PlainText);
  message.setDefaultButton(QMessageBox::Ok);
  message.exec();
}

WindowRunView::WindowRunView(QWidget& window, RunControls controls)
    : window_(window),
      controls_(controls),
      files_feed_(controls.files_box),
      blocks_feed_(controls.extraction_box) {}

WindowRunView::~WindowRunView() { SetBusyCursor(false); }

void WindowRunView::ShowFileCount(std::int64_t count) {
  ReachFiles();
  file_count_ = count;
  if (!in_run_) ShowCounters();
}

void WindowRunView::ShowSeconds(std::int64_t seconds) {
  seconds_ = seconds;
  if (!in_run_) ShowCounters();
}

void WindowRunView::ShowCounters() {
  // A label's new text costs it a layout and an accessibility event, more than
  // a small file's analysis: the counters change only when the values did.
  if (file_count_ != shown_file_count_) {
    shown_file_count_ = file_count_;
    controls_.file_count.setText(QString::number(file_count_));
  }
  if (seconds_ != shown_seconds_) {
    shown_seconds_ = seconds_;
    controls_.seconds.setText(QString::number(seconds_));
  }
}

void WindowRunView::ShowFileLine(const std::string& line) {
  ReachFiles();
  files_feed_.AddLine(line);
}

void WindowRunView::ShowColumnBlock(std::string_view block) {
  ReachFiles();
  blocks_feed_.AddLines(block);
}

void WindowRunView::ReachFiles() {
  if (files_reached_) return;
  files_reached_ = true;
  files_feed_.Clear();
  blocks_feed_.Clear();
  if (clear_grid_) clear_grid_();
}

void WindowRunView::ShowLatestLines() {
  files_feed_.ShowLatest();
  blocks_feed_.ShowLatest();
  TakeGridRows();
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
  ShowCounters();
  if (!last_lines_ || now - *last_lines_ >= kLinesInterval) {
    last_lines_ = now;
    ShowLatestLines();
  }
  // The counters are painted now, with the values of this moment, not at
  // the next idle moment of the window's thread.
  controls_.file_count.repaint();
  controls_.seconds.repaint();
  controls_.warning_line.repaint();
}

void WindowRunView::PaintPending() {
  if (pending_) PaintNow(now_());
}

void WindowRunView::ShowBox(const MessageBoxSpec& box) {
  // The box is the run's last word: the counters and lines it speaks of are shown first.
  ShowCounters();
  ShowLatestLines();
  PaintPending();
  // The box waits for the user, not the run: the pointer over it is the ordinary one.
  const bool busy = busy_cursor_;
  SetBusyCursor(false);
  present_box_(window_, box);
  SetBusyCursor(busy);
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
  ReachFiles();
  files_feed_.AddLine(message);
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
  last_lines_.reset();
  files_reached_ = false;
  stop_requested_ = false;
  in_run_ = true;
  UpdateWarningLine();
  SetBusyCursor(true);
}

void WindowRunView::EndRun() {
  in_run_ = false;
  ShowCounters();
  files_feed_.ShowAllWhenRead();
  blocks_feed_.ShowAllWhenRead();
  SetBusyCursor(false);
}

void WindowRunView::SetBusyCursor(bool busy) {
  if (busy == busy_cursor_) return;
  busy_cursor_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void WindowRunView::UpdateWarningLine() {
  QLabel& line_label = controls_.warning_line;
  if (warning_count_ == 0) {
    full_warning_line_.clear();
    line_label.clear();
    line_label.setToolTip(QString());
    return;
  }
  const QString line =
      warning_count_ == 1
          ? last_warning_
          : QStringLiteral("%1 notes; last: %2").arg(warning_count_).arg(last_warning_);
  full_warning_line_ = line;
  FitWarningLine();
  QString tip = first_warnings_.join(QLatin1Char('\n'));
  if (warning_count_ > first_warnings_.size()) {
    tip += QStringLiteral("\n… and %1 more").arg(warning_count_ - first_warnings_.size());
  }
  line_label.setToolTip(tip);
}

}  // namespace colvane

namespace colvane {

void WindowRunView::FitWarningLine() {
  QLabel& line_label = controls_.warning_line;
  if (full_warning_line_.isEmpty()) return;
  // Shortened rather than wrapped, so that the line never grows over its
  // neighbours; its paths lose folders before names.
  const QFontMetrics metrics(line_label.font());
  const QByteArray utf8 = full_warning_line_.toUtf8();
  const std::string fitted =
      FitNoteLine(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                  line_label.width(), [&metrics](std::string_view text) {
                    return metrics.horizontalAdvance(
                        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
                  });
  line_label.setText(QString::fromStdString(fitted));
}

}  // namespace colvane
