// A QPlainTextEdit pays microseconds for every paragraph it takes in or drops, so
// the kept lines go in paragraphs of kLinesPerParagraph lines, and only when read.
#include "ui/text_box_feed.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QString>
#include <QTextCursor>
#include <algorithm>

namespace colvane {

namespace {

constexpr int kLinesPerParagraph = 50;

}  // namespace

TextBoxFeed::TextBoxFeed(QPlainTextEdit& box, std::size_t max_lines)
    : box_(box), lines_(max_lines) {
  box_.setReadOnly(true);
  box_.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // An undo history of every change would grow without bound.
  box_.setUndoRedoEnabled(false);
  // The box never holds more paragraphs than lines are kept.
  box_.setMaximumBlockCount(static_cast<int>(std::max<std::size_t>(max_lines, 1)));
  for (QObject* part : {static_cast<QObject*>(&box_), static_cast<QObject*>(box_.viewport()),
                        static_cast<QObject*>(box_.verticalScrollBar())}) {
    part->installEventFilter(this);
  }
}

bool TextBoxFeed::eventFilter(QObject* watched, QEvent* event) {
  if (all_when_read_) {
    switch (event->type()) {
      case QEvent::FocusIn:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
        // Before the box or its scroll bar acts on the event.
        ShowAll();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

void TextBoxFeed::ShowAllWhenRead() {
  ShowLatest();
  all_when_read_ = !all_shown_;
}

void TextBoxFeed::AddLine(std::string_view line) {
  lines_.AddLine(line);
  Added();
}

void TextBoxFeed::AddLines(std::string_view text) {
  if (text.empty()) return;
  lines_.AddLines(text);
  Added();
}

void TextBoxFeed::Added() {
  latest_shown_ = false;
  all_shown_ = false;
}

void TextBoxFeed::ShowLatest() {
  if (latest_shown_) return;
  latest_shown_ = true;
  all_shown_ = false;
  const int room = box_.viewport()->height() / std::max(1, box_.fontMetrics().lineSpacing()) + 1;
  std::string_view lines = lines_.Latest(static_cast<std::size_t>(room));
  if (!lines.empty() && lines.back() == '\n') lines.remove_suffix(1);
  box_.setPlainText(QString::fromLocal8Bit(lines.data(), static_cast<qsizetype>(lines.size())));
  box_.verticalScrollBar()->setValue(box_.verticalScrollBar()->maximum());
}

void TextBoxFeed::ShowAll() {
  all_when_read_ = false;
  if (all_shown_) return;
  all_shown_ = true;
  latest_shown_ = true;
  std::string_view lines = lines_.LinesFrom(0);
  if (!lines.empty() && lines.back() == '\n') lines.remove_suffix(1);
  QString text = QString::fromLocal8Bit(lines.data(), static_cast<qsizetype>(lines.size()));
  int in_paragraph = 0;
  for (QChar& c : text) {
    if (c != QLatin1Char('\n')) continue;
    if (++in_paragraph < kLinesPerParagraph) {
      c = QChar::LineSeparator;
    } else {
      in_paragraph = 0;
    }
  }
  box_.setPlainText(text);
  box_.moveCursor(QTextCursor::End);
  box_.verticalScrollBar()->setValue(box_.verticalScrollBar()->maximum());
}

void TextBoxFeed::Clear() {
  lines_.Clear();
  latest_shown_ = true;
  all_shown_ = true;
  all_when_read_ = false;
  box_.clear();
}

}  // namespace colvane
