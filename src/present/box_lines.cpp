// The store is one string with the start of each line beside it, so that a
// box at its cap costs a move of the bytes now and then, not one per line.
#include "present/box_lines.h"

#include <algorithm>
#include <cstring>

namespace colvane {

namespace {

// Room for the store from the start, so that it is not copied to a larger
// block, and the copy's fresh pages faulted in, each time it outgrows one. The
// room takes memory only as lines fill it.
constexpr std::size_t kStoreRoom = std::size_t{8} << 20;

}  // namespace

BoxLines::BoxLines(std::size_t max_lines) : max_lines_(std::max<std::size_t>(max_lines, 1)) {}

void BoxLines::AddLine(std::string_view line) {
  Add(line);
  Add("\n");
}

void BoxLines::AddLines(std::string_view text) {
  Add(text);
  if (line_open_) Add("\n");
}

void BoxLines::StartLine(std::size_t at) {
  starts_.push_back(at);
  if (starts_.size() > max_lines_) {
    starts_.pop_front();
    ++dropped_since_;
  }
}

void BoxLines::Add(std::string_view text) {
  if (text.empty()) return;
  if (kept_.capacity() < kStoreRoom) kept_.reserve(kStoreRoom);
  // The bytes of dropped lines go once they are half of the store, and only
  // those a box has been told of: its offsets stay valid until then.
  const std::size_t begin = starts_.empty() ? kept_.size() : starts_.front();
  const std::size_t removable = std::min(begin, taken_end_);
  if (removable > kept_.size() / 2) {
    kept_.erase(0, removable);
    for (std::size_t& start : starts_) start -= removable;
    taken_end_ -= removable;
  }
  std::size_t scan = kept_.size();
  for (;;) {
    const std::size_t cr = text.find('\r');
    kept_.append(text.substr(0, cr));
    if (cr == std::string_view::npos) break;
    kept_ += '\n';
    text.remove_prefix(cr + (cr + 1 < text.size() && text[cr + 1] == '\n' ? 2 : 1));
  }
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

std::string_view BoxLines::LinesFrom(std::size_t first) const {
  if (first >= starts_.size()) return {};
  std::string_view lines(kept_);
  lines.remove_prefix(starts_[first]);
  return lines;
}

std::string_view BoxLines::Latest(std::size_t count) const {
  return LinesFrom(starts_.size() - std::min(count, starts_.size()));
}

void BoxLines::Clear() {
  kept_.clear();
  starts_.clear();
  line_open_ = false;
  dropped_since_ = 0;
  taken_end_ = 0;
  replace_all_ = true;
}

BoxLines::Changes BoxLines::TakeChanges(std::size_t max_lines) {
  Changes changes;
  const std::size_t begin = starts_.empty() ? kept_.size() : starts_.front();
  std::size_t from = taken_end_;
  // Lines the box never took were dropped too: nothing of its text is kept.
  if (replace_all_ || begin > taken_end_) {
    changes.replace_all = true;
    from = begin;
  } else {
    changes.dropped_lines = dropped_since_;
  }
  // Between calls every kept line has its LF.
  std::size_t end = from;
  for (std::size_t lines = 0; lines < max_lines && end < kept_.size(); ++lines) {
    const void* line_end = std::memchr(kept_.data() + end, '\n', kept_.size() - end);
    end = line_end ? static_cast<std::size_t>(static_cast<const char*>(line_end) - kept_.data()) + 1
                   : kept_.size();
  }
  changes.appended.assign(kept_, from, end - from);
  replace_all_ = false;
  dropped_since_ = 0;
  taken_end_ = end;
  return changes;
}

bool BoxLines::HasChanges() const {
  return replace_all_ || dropped_since_ > 0 || taken_end_ != kept_.size();
}

}  // namespace colvane
