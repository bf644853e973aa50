// The box's own line cap (maximumBlockCount) trims what a flush brings in;
// the feed trims what it holds first, so that no flush brings in more than the cap.
#include "ui/text_box_feed.h"

#include <QPlainTextEdit>
#include <QString>
#include <algorithm>

namespace colvane {

TextBoxFeed::TextBoxFeed(QPlainTextEdit& box, int max_lines) : box_(box), max_lines_(max_lines) {
  box_.setReadOnly(true);
  box_.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // An undo history of every append would grow without bound.
  box_.setUndoRedoEnabled(false);
  box_.setMaximumBlockCount(max_lines_);
}

void TextBoxFeed::AddLine(std::string_view line) {
  Add(line);
  Add("\n");
}

void TextBoxFeed::AddLines(std::string_view text) {
  Add(text);
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') Add("\n");
}

void TextBoxFeed::Add(std::string_view text) {
  // The box would take a CR as a line break of its own: CR LF becomes LF, and
  // a CR alone LF.
  for (;;) {
    const std::size_t cr = text.find('\r');
    const std::string_view part = text.substr(0, cr);
    pending_.append(part);
    pending_lines_ += static_cast<std::size_t>(std::count(part.begin(), part.end(), '\n'));
    if (cr == std::string_view::npos) return;
    text.remove_prefix(cr + 1);
    if (text.empty() || text.front() != '\n') {
      pending_ += '\n';
      ++pending_lines_;
    }
  }
}

void TextBoxFeed::DropSurplusLines() {
  if (pending_lines_ <= static_cast<std::size_t>(max_lines_)) return;
  // The start of the last max_lines_ lines: just past the LF that ends the line before them.
  std::size_t kept = 0;
  std::size_t at = pending_.size() - 1;  // the LF of the last line
  while (kept < static_cast<std::size_t>(max_lines_)) {
    at = pending_.rfind('\n', at - 1);
    ++kept;
  }
  pending_.erase(0, at + 1);
  pending_lines_ = kept;
}

void TextBoxFeed::Flush() {
  if (pending_.empty()) return;
  DropSurplusLines();
  // appendPlainText starts a line of its own: the last line end is left out.
  box_.appendPlainText(
      QString::fromLocal8Bit(pending_.data(), static_cast<qsizetype>(pending_.size() - 1)));
  pending_.clear();
  pending_lines_ = 0;
}

void TextBoxFeed::Clear() {
  pending_.clear();
  pending_lines_ = 0;
  box_.clear();
}

}  // namespace colvane
