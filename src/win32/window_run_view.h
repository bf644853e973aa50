// WindowRunView: how a folder run shows itself in the Win32 window. It keeps
// the counters and the results boxes, repaints them while the run holds the
// window's thread (dropping the user's input meanwhile), and opens the
// message boxes.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_view.h"
#include "win32/line_capped_text.h"

namespace colvane {

inline constexpr const wchar_t* kApplicationTitle = L"Colvane";

// Repaints closer together than this are merged: no screen shows more, and a
// run over many small files would otherwise spend its time painting.
inline constexpr std::chrono::milliseconds kRepaintInterval{15};
// The results boxes are brought up to date at most once in this many times
// the last update's duration, so that they take at most that share of a run.
inline constexpr int kBoxSyncSlowdown = 10;

// The run's texts are in the system's ANSI code page; the window's are UTF-16.
std::wstring WideFromAnsi(std::string_view text);

struct RunControls {
  HWND window;
  HWND file_count;
  HWND seconds;
  HWND warning_line;
  HWND file_lines;
  HWND column_blocks;
};

class WindowRunView : public RunView {
 public:
  explicit WindowRunView(RunControls controls) : controls_(controls) {}

  void ShowFileCount(std::int64_t count) override;
  void ShowSeconds(std::int64_t seconds) override;
  void RefreshView() override;
  void ShowError(const std::string& message) override;
  void ShowInfo(const std::string& message, const std::string& title) override;
  void ShowWarning(const std::string& message) override;
  void ShowFilesListed(std::int64_t count) override;
  void ShowFileLine(const std::string& line) override;
  void ShowColumnBlock(std::string_view block) override;
  bool StopRequested() override { return stop_requested_; }

  // A new run starts; its boxes are cleared once it reaches its first file.
  void BeginRun();
  // The run is over: everything is shown, and input that came meanwhile is dropped.
  void EndRun();
  // The window was closed during the run: the run stops after the file in hand.
  void RequestStop() { stop_requested_ = true; }

 private:
  void ReachFirstFile();
  void PaintNow();
  // Handles every waiting message but the user's input, which is dropped.
  void PumpWithoutInput();
  void ShowBox(const std::wstring& text, const std::wstring& title, UINT icon);

  RunControls controls_;
  LineCappedText file_lines_;
  LineCappedText column_blocks_;
  std::int64_t file_count_ = 0;
  std::int64_t seconds_ = 0;
  bool counters_changed_ = false;
  bool reached_first_file_ = false;
  bool stop_requested_ = false;
  // Warnings of this run from before its first file, which clearing the box must keep.
  std::vector<std::wstring> early_warnings_;
  std::chrono::steady_clock::time_point last_paint_{};
  std::chrono::steady_clock::time_point next_box_sync_{};
};

}  // namespace colvane
