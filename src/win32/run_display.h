// RunDisplay: what the window's thread makes of a run's events: the counters,
// the two results boxes and the note line of the latest warning. It takes
// the events when the window asks and never waits for the run.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "present/box_lines.h"
#include "win32/columns_page.h"
#include "win32/run_feed.h"

namespace colvane {

inline constexpr const wchar_t* kApplicationTitle = L"Colvane";

// The boxes take new lines this far apart at the least: lines that pass
// faster cannot be read, and each update of an edit control has its cost.
inline constexpr std::chrono::milliseconds kLinesInterval{200};
// The time one update of a box may take. An edit control's cost grows with
// the lines added (on Wine, a tenth of a millisecond each), so a box that
// cannot keep up with a fast run takes as many as fit and the rest later,
// and the window's thread stays free for the user meanwhile.
inline constexpr std::chrono::milliseconds kBoxUpdateBudget{30};

struct RunControls {
  HWND file_count;
  HWND seconds;
  HWND file_lines;
  HWND column_blocks;
};

// Shows the latest warning on the note line.
using NoteShower = std::function<void(const std::wstring& note)>;

class RunDisplay {
 public:
  RunDisplay(RunControls controls, ColumnsPage& grid, NoteShower show_note);

  // A new run of `folder` starts; its boxes and grid are cleared once it has its listing.
  void BeginRun(const Path& folder);
  // Takes the run's new events and shows the counters.
  void Take(std::vector<RunEvent> events, const RunCounters& counters);
  // The boxes take new lines: during a run when kLinesInterval has passed
  // since they last did, after it at every call until they have caught up.
  void UpdateBoxesWhenDue();
  // True while the boxes have lines to take, also after the run.
  bool BoxesBehind() const;
  // The run is over: the next run's counters are shown from its first count on.
  void EndRun();
  // The message boxes the run asked for, in their order, once; shown after the run.
  std::vector<RunEvent> TakeMessageBoxes();

 private:
  // One results box and the lines it is to show (UTF-8).
  struct ResultsBox {
    HWND control;
    BoxLines lines;
    // The length of each line the control holds, in its characters with its
    // CR LF, so that lines dropped from the store are cut from its text.
    std::deque<std::size_t> shown_lengths;
    // As many as the last update suggests fit into kBoxUpdateBudget.
    std::size_t lines_per_update = 500;
  };

  void Apply(RunEvent& event);
  void StartFiles();
  static void Update(ResultsBox& box);

  RunControls controls_;
  ColumnsPage& grid_;
  NoteShower show_note_;
  Path folder_;
  ResultsBox file_lines_;
  ResultsBox column_blocks_;
  std::optional<std::int64_t> shown_file_count_;
  std::optional<std::int64_t> shown_seconds_;
  bool run_going_ = false;  // between BeginRun and EndRun
  bool files_started_ = false;
  // Warnings of this run from before its listing, which starting the boxes afresh must keep.
  std::vector<std::wstring> early_warnings_;
  std::vector<RunEvent> message_boxes_;
  std::chrono::steady_clock::time_point next_box_update_{};
};

}  // namespace colvane
