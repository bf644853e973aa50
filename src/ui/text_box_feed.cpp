// A QPlainTextEdit pays microseconds for every paragraph it takes in or drops, so
// the kept lines go in paragraphs of kLinesPerParagraph lines, and only when read.
#include "ui/text_box_feed.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QString>
#include <QTextCursor>
#include <algorithm>
#include <cstring>

namespace colvane {

namespace {

constexpr int kLinesPerParagraph = 50;

// Room for the store from the start, so that it is not copied to a larger
// block, and the copy's fresh pages faulted in, each time it outgrows one. The
// room takes memory only as lines fill it.
constexpr std::size_t kStoreRoom = std::size_t{8} << 20;

}  // namespace

TextBoxFeed::TextBoxFeed(QPlainTextEdit& box, int max_lines)
    : box_(box), max_lines_(static_cast<std::size_t>(std::max(max_lines, 1))) {
  box_.setReadOnly(true);
  box_.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // An undo history of every change would grow without bound.
  box_.setUndoRedoEnabled(false);
  // The box never holds more paragraphs than lines are kept.
  box_.setMaximumBlockCount(max_lines);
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
  Add(line);
  Add("\n");
}

void TextBoxFeed::AddLines(std::string_view text) {
  Add(text);
  if (line_open_) Add("\n");
}

void TextBoxFeed::StartLine(std::size_t at) {
  starts_.push_back(at);
  if (starts_.size() > max_lines_) {
    starts_.pop_front();
    kept_begin_ = starts_.front();
  }
}

void TextBoxFeed::Add(std::string_view text) {
  if (text.empty()) return;
  if (kept_.capacity() < kStoreRoom) kept_.reserve(kStoreRoom);
  latest_shown_ = false;
  all_shown_ = false;
  // The bytes of dropped lines go once they are half of the store.
  if (kept_begin_ > kept_.size() / 2) {
    kept_.erase(0, kept_begin_);
    for (std::size_t& start : starts_) start -= kept_begin_;
    kept_begin_ = 0;
  }
  // The box would take a CR as a line break of its own: CR LF becomes LF, and
  // a CR alone LF.
  std::size_t scan = kept_.size();
  for (;;) {
    const std::size_t cr = text.find('\r');
    kept_.append(text.substr(0, cr));
    if (cr == std::string_view::npos) break;
    kept_ += '\n';
    text.remove_prefix(cr + (cr + 1 < text.size() && text[cr + 1] == '\n' ? 2 : 1));
  }
  // Where each new line starts.
  for (;;) {
    if (!line_open_ && scan < kept_.size()) {
      StartLine(scan);
      line_open_ = true;
    }
    const void* end = std::memchr(kept_.data() + scan, '\n', kept_.size() - scan);
    if (end == nullptr) return;
    scan = static_cast<std::size_t>(static_cast<const char*>(end) - kept_.data()) + 1;
    line_open_ = false;
  }
}

std::string_view TextBoxFeed::LinesFrom(std::size_t first) const {
  if (first >= starts_.size()) return {};
  std::string_view lines(kept_);
  lines.remove_prefix(starts_[first]);
  return lines;
}

void TextBoxFeed::ShowLatest() {
  if (latest_shown_) return;
  latest_shown_ = true;
  all_shown_ = false;
  const int room = box_.viewport()->height() / std::max(1, box_.fontMetrics().lineSpacing()) + 1;
  const std::size_t shown = std::min(starts_.size(), static_cast<std::size_t>(room));
  std::string_view lines = LinesFrom(starts_.size() - shown);
  if (!lines.empty() && lines.back() == '\n') lines.remove_suffix(1);
  box_.setPlainText(QString::fromLocal8Bit(lines.data(), static_cast<qsizetype>(lines.size())));
  box_.verticalScrollBar()->setValue(box_.verticalScrollBar()->maximum());
}

void TextBoxFeed::ShowAll() {
  all_when_read_ = false;
  if (all_shown_) return;
  all_shown_ = true;
  latest_shown_ = true;
  std::string_view lines = LinesFrom(0);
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
  kept_.clear();
  kept_begin_ = 0;
  starts_.clear();
  line_open_ = false;
  latest_shown_ = true;
  all_shown_ = true;
  all_when_read_ = false;
  box_.clear();
}

}  // namespace colvane
