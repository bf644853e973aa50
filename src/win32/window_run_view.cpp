// The run calls in on the window's own thread, so every control is written
// directly; the messages the window needs meanwhile are pumped from RefreshView.
#include "win32/window_run_view.h"

#include "win32/run_input_filter.h"

namespace colvane {
namespace {

void SetNumber(HWND label, std::int64_t value) {
  SetWindowTextW(label, std::to_wstring(value).c_str());
}

// Brings a box up to date with the text's changes and shows its last line.
void SyncBox(HWND box, LineCappedText& text) {
  LineCappedText::Changes changes = text.TakeChanges();
  if (changes.replace_all) {
    SetWindowTextW(box, std::wstring(text.Text()).c_str());
  } else {
    if (changes.dropped_chars == 0 && changes.appended.empty()) return;
    if (changes.dropped_chars > 0) {
      SendMessageW(box, EM_SETSEL, 0, static_cast<LPARAM>(changes.dropped_chars));
      SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    }
    if (!changes.appended.empty()) {
      const auto end = static_cast<WPARAM>(GetWindowTextLengthW(box));
      SendMessageW(box, EM_SETSEL, end, static_cast<LPARAM>(end));
      SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(changes.appended.c_str()));
    }
  }
  const auto end = static_cast<WPARAM>(GetWindowTextLengthW(box));
  SendMessageW(box, EM_SETSEL, end, static_cast<LPARAM>(end));
  SendMessageW(box, EM_SCROLLCARET, 0, 0);
}

}  // namespace

std::wstring WideFromAnsi(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  if (size <= 0) return std::wstring(text.size(), L'?');
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), size);
  return wide;
}

void WindowRunView::ShowFileCount(std::int64_t count) {
  ReachFirstFile();
  file_count_ = count;
  counters_changed_ = true;
}

void WindowRunView::ShowSeconds(std::int64_t seconds) {
  seconds_ = seconds;
  counters_changed_ = true;
}

void WindowRunView::RefreshView() {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_paint_ < kRepaintInterval) return;
  last_paint_ = now;
  PaintNow();
  PumpWithoutInput();
}

void WindowRunView::PaintNow() {
  if (counters_changed_) {
    SetNumber(controls_.file_count, file_count_);
    SetNumber(controls_.seconds, seconds_);
    counters_changed_ = false;
  }
  const auto now = std::chrono::steady_clock::now();
  if (now >= next_box_sync_) {
    SyncBox(controls_.file_lines, file_lines_);
    SyncBox(controls_.column_blocks, column_blocks_);
    // An edit control's update costs more as its text grows, on some systems
    // in proportion to all of it; spacing the updates by their cost keeps the
    // boxes to a tenth of the run's time, however long they get.
    next_box_sync_ = std::chrono::steady_clock::now() +
                     kBoxSyncSlowdown * (std::chrono::steady_clock::now() - now);
  }
  // The controls' own repaints wait for a moment without messages, which a
  // busy run seldom gives; painting now puts the values on screen now.
  RedrawWindow(controls_.window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void WindowRunView::PumpWithoutInput() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left for the window's own message loop, which ends on it.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (IsUserInput(message.message)) {
      if (IsCloseGesture(message)) PostMessageW(controls_.window, WM_CLOSE, 0, 0);
      continue;
    }
    DispatchMessageW(&message);
  }
}

void WindowRunView::ShowBox(const std::wstring& text, const std::wstring& title, UINT icon) {
  // The box is the run's last word: what it speaks of is shown first, and
  // input that came before it must not reach the window through its loop.
  next_box_sync_ = {};
  PaintNow();
  PumpWithoutInput();
  MessageBoxW(controls_.window, text.c_str(), title.c_str(), MB_OK | icon);
}

void WindowRunView::ShowError(const std::string& message) {
  ShowBox(WideFromAnsi(message), kApplicationTitle, MB_ICONSTOP);
}

void WindowRunView::ShowInfo(const std::string& message, const std::string& title) {
  ShowBox(WideFromAnsi(message), WideFromAnsi(title), MB_ICONINFORMATION);
}

void WindowRunView::ShowWarning(const std::string& message) {
  const std::wstring wide = WideFromAnsi(message);
  if (!reached_first_file_) early_warnings_.push_back(wide);
  file_lines_.Append(wide);
  SetWindowTextW(controls_.warning_line, wide.c_str());
}

void WindowRunView::ShowFilesListed(std::int64_t count) {
  (void)count;
  ReachFirstFile();
}

void WindowRunView::ShowFileLine(const std::string& line) {
  ReachFirstFile();
  file_lines_.Append(WideFromAnsi(line));
}

void WindowRunView::ShowColumnBlock(std::string_view block) {
  ReachFirstFile();
  column_blocks_.Append(WideFromAnsi(block));
}

void WindowRunView::ReachFirstFile() {
  if (reached_first_file_) return;
  reached_first_file_ = true;
  file_lines_.Clear();
  column_blocks_.Clear();
  for (const std::wstring& warning : early_warnings_) file_lines_.Append(warning);
  early_warnings_.clear();
}

void WindowRunView::BeginRun() {
  reached_first_file_ = false;
  stop_requested_ = false;
  early_warnings_.clear();
  SetWindowTextW(controls_.warning_line, L"");
  last_paint_ = {};
  next_box_sync_ = {};
}

void WindowRunView::EndRun() {
  next_box_sync_ = {};
  PaintNow();
  PumpWithoutInput();
}

}  // namespace colvane
