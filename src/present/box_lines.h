// BoxLines: the lines bound for one of the window's read-only boxes, in a store
// with a cap: the latest kept, the earliest dropped, and what changed since a box last took them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace colvane {

// The most lines a box keeps: a run over more files drops its earliest lines.
inline constexpr std::size_t kMaxBoxLines = 100000;

class BoxLines {
 public:
  explicit BoxLines(std::size_t max_lines = kMaxBoxLines);

  // One line, without its line end; line breaks inside it start further lines.
  void AddLine(std::string_view line);
  // Lines, each ended by LF, CR LF or CR; a last line without its end is ended here.
  void AddLines(std::string_view text);
  void Clear();

  std::size_t LineCount() const { return starts_.size(); }
  // The kept lines from line `first` on, each ended by LF (a lone CR becomes
  // LF, as a box would take it for a line break of its own).
  std::string_view LinesFrom(std::size_t first) const;
  // The latest `count` lines, or every kept line where fewer are kept.
  std::string_view Latest(std::size_t count) const;

  // How a box that shows what the last TakeChanges gave is brought up to
  // date: emptied (`replace_all`) or `dropped_lines` removed from its start,
  // then `appended` added at its end. At most `max_lines` lines are appended;
  // the rest wait for the next call, so that a slow box can be fed in steps.
  struct Changes {
    bool replace_all = false;
    std::size_t dropped_lines = 0;
    std::string appended;
  };
  Changes TakeChanges(std::size_t max_lines = SIZE_MAX);
  // True while a box that took every change so far would still change.
  bool HasChanges() const;

 private:
  void Add(std::string_view text);
  // Keeps a line that starts at `at`, and drops the earliest beyond the cap.
  void StartLine(std::size_t at);

  std::size_t max_lines_;
  // The kept lines, each ended by LF: from starts_.front() on; the bytes
  // before it belong to dropped lines and go once they are half of the store.
  std::string kept_;
  std::deque<std::size_t> starts_;  // where each kept line starts in kept_
  bool line_open_ = false;          // the last line has no LF yet
  // What the box took at the last TakeChanges: the lines dropped since, and
  // where in kept_ its text ends (before the kept text's end while it is fed
  // in steps).
  std::size_t dropped_since_ = 0;
  std::size_t taken_end_ = 0;
  bool replace_all_ = false;
};

}  // namespace colvane
