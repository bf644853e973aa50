// Everything here runs on the window's thread, between its messages: each
// call does a bounded amount of work and returns to the message loop.
#include "win32/run_display.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/path_text.h"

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

// The lines as an edit control takes them, each ended by CR LF, with the
// length of each in `lengths`.
std::wstring BoxText(std::string_view lines, std::deque<std::size_t>& lengths) {
  const std::wstring wide = WideFromUtf8(lines);
  std::wstring text;
  text.reserve(wide.size() + wide.size() / 16);
  std::size_t line_start = 0;
  for (wchar_t c : wide) {
    if (c == L'\n') {
      text += L"\r\n";
      lengths.push_back(text.size() - line_start);
      line_start = text.size();
    } else {
      text += c;
    }
  }
  return text;
}

// Brings a box closer to its lines: at most `max_lines` new lines; returns how many it took.
std::size_t SyncBox(HWND box, BoxLines& lines, std::deque<std::size_t>& shown_lengths,
                    std::size_t max_lines) {
  const BoxLines::Changes changes = lines.TakeChanges(max_lines);
  std::size_t dropped_chars = 0;
  if (changes.replace_all) {
    shown_lengths.clear();
  } else {
    for (std::size_t line = 0; line < changes.dropped_lines && !shown_lengths.empty(); ++line) {
      dropped_chars += shown_lengths.front();
      shown_lengths.pop_front();
    }
  }
  const std::size_t before = shown_lengths.size();
  const std::wstring appended = BoxText(changes.appended, shown_lengths);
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
  } else if (dropped_chars > 0) {
    dropped_lines =
        static_cast<int>(SendMessageW(box, EM_LINEFROMCHAR, static_cast<WPARAM>(dropped_chars), 0));
    SendMessageW(box, EM_SETSEL, 0, static_cast<LPARAM>(dropped_chars));
    SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
  }
  if (!appended.empty()) {
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(box));
    SendMessageW(box, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(appended.c_str()));
  }
  if (follow) {
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(box));
    SendMessageW(box, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(box, EM_SCROLLCARET, 0, 0);
  } else {
    const auto shift = [&](DWORD at) -> LPARAM {
      return at > dropped_chars ? static_cast<LPARAM>(at - dropped_chars) : 0;
    };
    SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(shift(selection_start)), shift(selection_end));
    const int now_first = static_cast<int>(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0));
    SendMessageW(box, EM_LINESCROLL, 0,
                 static_cast<LPARAM>(std::max(first_line - dropped_lines, 0) - now_first));
  }
  SendMessageW(box, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(box, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
  return shown_lengths.size() - before;
}

}  // namespace

RunDisplay::RunDisplay(RunControls controls, ColumnsPage& grid, NoteShower show_note)
    : controls_(controls),
      grid_(grid),
      show_note_(std::move(show_note)),
      file_lines_{controls.file_lines, BoxLines(), {}},
      column_blocks_{controls.column_blocks, BoxLines(), {}} {}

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
      file_lines_.lines.AddLine(Utf8Text(event.text));
      break;
    case RunEvent::Kind::Warning:
      if (!files_started_) early_warnings_.push_back(event.text);
      file_lines_.lines.AddLine(Utf8Text(event.text));
      show_note_(event.text);
      break;
    case RunEvent::Kind::ColumnBlock:
      StartFiles();
      column_blocks_.lines.AddLines(Utf8Text(event.text));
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
  for (const std::wstring& warning : early_warnings_) file_lines_.lines.AddLine(Utf8Text(warning));
  early_warnings_.clear();
}

void RunDisplay::Update(ResultsBox& box) {
  if (!box.lines.HasChanges()) return;
  const auto start = std::chrono::steady_clock::now();
  const std::size_t taken =
      SyncBox(box.control, box.lines, box.shown_lengths, box.lines_per_update);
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
