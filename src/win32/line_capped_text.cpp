// The dropped lines' text is removed only once the box has been told, and
// then only when it is at least half of the buffer, so that a box at its cap
// costs a move of the buffer now and then, not one per line.
#include "win32/line_capped_text.h"

namespace colvane {

void LineCappedText::Append(std::wstring_view lines) {
  std::size_t line_start = text_.size();
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const wchar_t c = lines[at];
    if (c == L'\n') {
      if (at == 0 || lines[at - 1] != L'\r') text_ += L'\r';
      text_ += L'\n';
      line_lengths_.push_back(text_.size() - line_start);
      line_start = text_.size();
    } else {
      text_ += c;
    }
  }
  if (lines.empty() || text_.size() > line_start) {
    text_ += L"\r\n";
    line_lengths_.push_back(text_.size() - line_start);
  }
  while (line_lengths_.size() > max_lines_) {
    front_ += line_lengths_.front();
    line_lengths_.pop_front();
  }
}

void LineCappedText::Clear() {
  text_.clear();
  line_lengths_.clear();
  front_ = shown_begin_ = shown_end_ = 0;
  replace_all_ = true;
}

LineCappedText::Changes LineCappedText::TakeChanges(std::size_t max_lines) {
  Changes changes;
  // When lines the box never showed were dropped as well, its text has no
  // common part with the kept text left.
  if (replace_all_ || front_ > shown_end_) {
    changes.replace_all = true;
    shown_end_ = front_;
  } else {
    changes.dropped_chars = front_ - shown_begin_;
  }
  // Every kept line ends in "\r\n", so each one found has its end.
  std::size_t end = shown_end_;
  for (std::size_t lines = 0; lines < max_lines && end < text_.size(); ++lines) {
    end = text_.find(L'\n', end) + 1;
  }
  changes.appended.assign(text_, shown_end_, end - shown_end_);
  replace_all_ = false;
  shown_begin_ = front_;
  shown_end_ = end;
  if (front_ > 0 && 2 * front_ >= text_.size()) {
    text_.erase(0, front_);
    shown_begin_ -= front_;
    shown_end_ -= front_;
    front_ = 0;
  }
  return changes;
}

bool LineCappedText::HasChanges() const {
  return replace_all_ || front_ != shown_begin_ || shown_end_ != text_.size();
}

}  // namespace colvane
