// LineCappedText: the text of a results box, lines added at the end and only
// the latest ones kept, with what changed since the box was last brought up
// to date, so that a box is updated by its changes and not rewritten whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace colvane {

// A results box keeps this many lines; older ones are dropped from the top.
inline constexpr std::size_t kResultsBoxLines = 100000;

class LineCappedText {
 public:
  explicit LineCappedText(std::size_t max_lines = kResultsBoxLines) : max_lines_(max_lines) {}

  // Adds whole lines. Each "\n" ends a line and becomes "\r\n", as edit
  // controls want it; text whose last line has no line end gets one.
  void Append(std::wstring_view lines);
  void Clear();

  // The text kept, every line ended by "\r\n".
  std::wstring_view Text() const { return std::wstring_view(text_).substr(front_); }
  std::size_t LineCount() const { return line_lengths_.size(); }

  // How to bring a box that shows the text of the last TakeChanges up to
  // date: empty it (`replace_all`) or drop `dropped_chars` from its start, then
  // add `appended` at its end. At most `max_lines` lines are appended; the
  // rest wait for the next call, so that a slow box can be fed in steps.
  struct Changes {
    bool replace_all = false;
    std::size_t dropped_chars = 0;
    std::wstring appended;
  };
  Changes TakeChanges(std::size_t max_lines = SIZE_MAX);
  // True while a box that took every change so far would still change.
  bool HasChanges() const;

 private:
  std::size_t max_lines_;
  // The kept text is text_ from front_ on; dropped lines stay in front of it
  // until TakeChanges, so that the offsets of what the box shows stay valid.
  std::wstring text_;
  std::size_t front_ = 0;
  std::deque<std::size_t> line_lengths_;
  // What the box showed at the last TakeChanges, as offsets into text_;
  // shown_end_ may stay behind the kept text's end.
  std::size_t shown_begin_ = 0;
  std::size_t shown_end_ = 0;
  bool replace_all_ = false;
};

}  // namespace colvane
