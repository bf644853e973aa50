// Everything here runs on the window's thread, between its messages: each
// call does a bounded amount of work and returns to the message loop.
#include "win32/run_display.h"

#include <algorithm>
#include <utility>

namespace colvane {
namespace {

void SetNumber(HWND label, std::int64_t value) {
  SetWindowTextW(label, std::to_wstring(value).c_str());
}

// True when the box shows its last line, so that new lines should keep it
// at the end; a user who has scrolled up to read is left where he is.
bool ShowsItsEnd(HWND box) {
  SCROLLINFO scroll{};
  scroll.cbSize = sizeof(scroll);
  scroll.fMask = SIF_ALL;
  if (!GetScrollInfo(box, SB_VERT, &scroll)) return true;  // no scroll bar yet: all is shown
  return scroll.nPos + static_cast<int>(std::max(scroll.nPage, 1u)) > scroll.nMax;
}

// Brings a box closer to its text: at most `max_lines` new lines; returns how many it took.
std::size_t SyncBox(HWND box, LineCappedText& text, std::size_t max_lines) {
  LineCappedText::Changes changes = text.TakeChanges(max_lines);
  const bool follow = changes.replace_all || ShowsItsEnd(box);
  // The user's selection, kept where the text under it stays.
  DWORD selection_start = 0;
  DWORD selection_end = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&selection_start),
               reinterpret_cast<LPARAM>(&selection_end));
  const int first_line = static_cast<int>(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0));
  SendMessageW(box, WM_SETREDRAW, FALSE, 0);
  int dropped_lines = 0;
  if (changes.replace_all) {
    SetWindowTextW(box, L"");
  } else if (changes.dropped_chars > 0) {
    dropped_lines = static_cast<int>(
        SendMessageW(box, EM_LINEFROMCHAR, static_cast<WPARAM>(changes.dropped_chars), 0));
    SendMessageW(box, EM_SETSEL, 0, static_cast<LPARAM>(changes.dropped_chars));
    SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
  }
  if (!changes.appended.empty()) {
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(box));
    SendMessageW(box, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(changes.appended.c_str()));
  }
  if (follow) {
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(box));
    SendMessageW(box, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(box, EM_SCROLLCARET, 0, 0);
  } else {
    const auto shift = [&](DWORD at) -> LPARAM {
      return at > changes.dropped_chars ? static_cast<LPARAM>(at - changes.dropped_chars) : 0;
    };
    SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(shift(selection_start)), shift(selection_end));
    const int now_first = static_cast<int>(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0));
    SendMessageW(box, EM_LINESCROLL, 0,
                 static_cast<LPARAM>(std::max(first_line - dropped_lines, 0) - now_first));
  }
  SendMessageW(box, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(box, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
  return static_cast<std::size_t>(
      std::count(changes.appended.begin(), changes.appended.end(), L'\n'));
}

}  // namespace

RunDisplay::RunDisplay(RunControls controls, ColumnsPage& grid, NoteShower show_note)
    : controls_(controls),
      grid_(grid),
      show_note_(std::move(show_note)),
      file_lines_{controls.file_lines, LineCappedText()},
      column_blocks_{controls.column_blocks, LineCappedText()} {}

void RunDisplay::BeginRun(const Path& folder) {
  folder_ = folder;
  run_going_ = true;
  files_started_ = false;
  early_warnings_.clear();
  message_boxes_.clear();
  show_note_(L"");
}

void RunDisplay::Take(std::vector<RunEvent> events, const RunCounters& counters) {
  for (RunEvent& event : events) Apply(event);
  grid_.ShowNewRows();
  // A refused run counts nothing and leaves the counters as they were.
  if (!counters.file_count) return;
  if (counters.file_count != shown_file_count_) {
    SetNumber(controls_.file_count, *counters.file_count);
    shown_file_count_ = counters.file_count;
  }
  if (counters.seconds != shown_seconds_) {
    SetNumber(controls_.seconds, counters.seconds);
    shown_seconds_ = counters.seconds;
  }
}

void RunDisplay::UpdateBoxesWhenDue() {
  const auto now = std::chrono::steady_clock::now();
  if (now < next_box_update_) return;
  Update(file_lines_);
  Update(column_blocks_);
  // After the run the window has nothing else to do: the boxes catch up at
  // every tick, each tick still leaving the user's input room.
  if (run_going_) next_box_update_ = std::chrono::steady_clock::now() + kLinesInterval;
}

bool RunDisplay::BoxesBehind() const {
  return file_lines_.lines.HasChanges() || column_blocks_.lines.HasChanges();
}

void RunDisplay::EndRun() {
  run_going_ = false;
  shown_file_count_.reset();
  shown_seconds_.reset();
  // The last lines are shown at once where they fit.
  next_box_update_ = {};
  UpdateBoxesWhenDue();
}

std::vector<RunEvent> RunDisplay::TakeMessageBoxes() { return std::exchange(message_boxes_, {}); }

void RunDisplay::Apply(RunEvent& event) {
  switch (event.kind) {
    case RunEvent::Kind::FilesListed:
      StartFiles();
      break;
    case RunEvent::Kind::FileLine:
      StartFiles();
      file_lines_.lines.Append(event.text);
      break;
    case RunEvent::Kind::Warning:
      if (!files_started_) early_warnings_.push_back(event.text);
      file_lines_.lines.Append(event.text);
      show_note_(event.text);
      break;
    case RunEvent::Kind::ColumnBlock:
      StartFiles();
      column_blocks_.lines.Append(event.text);
      break;
    case RunEvent::Kind::GridRows:
      StartFiles();
      grid_.AddCsvRows(event.csv);
      break;
    case RunEvent::Kind::Error:
    case RunEvent::Kind::Info:
      message_boxes_.push_back(std::move(event));
      break;
  }
}

void RunDisplay::StartFiles() {
  if (files_started_) return;
  files_started_ = true;
  file_lines_.lines.Clear();
  column_blocks_.lines.Clear();
  grid_.Clear(folder_);
  for (const std::wstring& warning : early_warnings_) file_lines_.lines.Append(warning);
  early_warnings_.clear();
}

void RunDisplay::Update(ResultsBox& box) {
  if (!box.lines.HasChanges()) return;
  const auto start = std::chrono::steady_clock::now();
  const std::size_t taken = SyncBox(box.control, box.lines, box.lines_per_update);
  const auto took = std::chrono::steady_clock::now() - start;
  // The next update takes as many lines as this one's pace fits into the
  // budget; a few lines say little of the pace.
  if (taken < 50) return;
  const double per_line = std::chrono::duration<double>(took).count() / static_cast<double>(taken);
  const double budget = std::chrono::duration<double>(kBoxUpdateBudget).count();
  if (per_line > 0) {
    box.lines_per_update = static_cast<std::size_t>(std::clamp(budget / per_line, 50.0, 100000.0));
  }
}

}  // namespace colvane
