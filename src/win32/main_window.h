// MainWindow: Colvane's window on Windows. The user names a folder (typed,
// chosen with "..." or dropped on the window), sets the check boxes and
// presses Start or Enter; the run goes on a thread of its own, and the window
// shows its counters and results boxes as it goes.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/file_services.h"
#include "present/window_layout.h"
#include "present/window_options.h"
#include "win32/columns_page.h"
#include "win32/run_display.h"
#include "win32/run_feed.h"

namespace colvane {

inline constexpr const wchar_t* kWindowClassName = L"ColvaneWindow";

class MainWindow {
 public:
  // `files` outlives the window; every run uses it. A grid row's source is
  // opened with `open`.
  MainWindow(HINSTANCE instance, FileServices& files, FileOpener open = OpenInShell);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Makes the window and its controls, hidden; false when Windows refuses.
  bool Create();
  // The window's Load: the caption takes the version, and the window opens
  // maximised over a centred restored place, the folder box focused and
  // holding `folder` when one is given.
  void Load(const std::optional<std::wstring>& folder = std::nullopt);
  // Takes the messages until the window is closed; returns the exit status.
  int RunMessageLoop();
  HWND handle() const { return window_; }

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls();
  // Measures every control for the DPI, in the system's message font at that
  // DPI: its place in the smallest window, and that window's size.
  void Measure(int dpi);
  // Places every control in the client area as it is now.
  void Place();
  // The latest note, fitted to the note line's width.
  void ShowNote();
  // 0: "Extraction", 1: "Columns".
  void ShowPage(int page);
  // Tab, Shift+Tab and Enter, as a dialog would take them; true when taken.
  bool RouteKey(const MSG& message);
  void StartFolderRun();
  // The run's thread has ended: its last events are shown, then its message boxes.
  void FinishRun();
  // During a run the controls that set up a run take no input.
  void EnableRunControls(bool enabled);
  void Browse();
  void TakeDrop(HDROP drop);
  LRESULT ColourStatic(HDC dc, HWND control);

  // Where a control is kept: kWindowControls' order, the grid after them.
  static std::size_t SlotOf(int id) {
    return id == kColumnsGrid ? kWindowControls.size() : WindowControlIndex(id);
  }
  static const WindowControl& ControlAt(std::size_t slot) {
    return slot < kWindowControls.size() ? kWindowControls[slot] : kGridControl;
  }
  HWND Control(int id) const { return controls_[SlotOf(id)]; }
  std::wstring FolderText() const;
  WindowOptions Options() const;

  HINSTANCE instance_;
  FileServices& files_;
  FileOpener open_;
  HWND window_ = nullptr;
  std::array<HWND, kWindowControls.size() + 1> controls_{};
  HFONT font_ = nullptr;
  int dpi_ = USER_DEFAULT_SCREEN_DPI;
  // What Measure found: each control's place in the smallest window, that
  // window's client size, and what the "Columns" page's row is made of.
  std::array<Rect, kWindowControls.size() + 1> at_minimum_{};
  Size minimum_client_;
  Size filter_size_;
  Size count_size_;
  Size save_size_;
  int gap_ = 0;
  int char_width_ = 0;
  std::wstring note_;
  std::unique_ptr<ColumnsPage> columns_page_;
  std::unique_ptr<RunDisplay> display_;
  // The run in progress: its view, and the thread it goes on.
  std::unique_ptr<RunFeed> feed_;
  std::thread run_thread_;
  // From Start until the run's message boxes are closed.
  bool running_ = false;
  bool close_after_run_ = false;
  HWND focus_before_run_ = nullptr;
  HWND focus_before_deactivation_ = nullptr;
};

}  // namespace colvane
