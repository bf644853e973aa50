// WindowRunView: how a folder run shows itself in the window: counters, boxes,
// message boxes, the note of files left out, the busy pointer and the stop request.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "present/run_view.h"
#include "ui/text_box_feed.h"

class QLabel;
class QPlainTextEdit;
class QWidget;

namespace colvane {

inline constexpr const char* kApplicationTitle = "Colvane";

struct MessageBoxSpec {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  QString text;
};

// Puts a modal box with one OK button over `parent` and returns once it is
// closed. Tests put their own presenter in its place to answer boxes themselves.
using BoxPresenter = std::function<void(QWidget& parent, const MessageBoxSpec& box)>;
void PresentModalBox(QWidget& parent, const MessageBoxSpec& box);

using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

// Repaints closer together than this are merged: no screen shows more, and a
// run over many small files would otherwise spend its time painting.
inline constexpr std::chrono::milliseconds kRepaintInterval{15};
// The boxes take their latest lines with a paint this far apart at the least:
// lines that pass faster cannot be read, and each new set of lines costs the
// box a millisecond to lay out and paint.
inline constexpr std::chrono::milliseconds kLinesInterval{200};

// The controls of the window that a run writes to; they belong to the window.
struct RunControls {
  QLabel& file_count;
  QLabel& seconds;
  QLabel& warning_line;
  QPlainTextEdit& files_box;       // each file and what became of it, and the warnings
  QPlainTextEdit& extraction_box;  // the blocks of ex_cols.txt
};

class WindowRunView : public RunView {
 public:
  // `window` is the parent of the message boxes.
  WindowRunView(QWidget& window, RunControls controls);
  ~WindowRunView() override;

  void ShowFileCount(std::int64_t count) override;
  void ShowSeconds(std::int64_t seconds) override;
  void RefreshView() override;
  void ShowError(const std::string& message) override;
  void ShowInfo(const std::string& message, const std::string& title) override;
  void ShowWarning(const std::string& message) override;
  void ShowFileLine(const std::string& line) override;
  void ShowColumnBlock(std::string_view block) override;
  bool StopRequested() override { return stop_requested_; }

  // A new run starts: the previous run's notes go, the pointer shows that the
  // window is busy. The boxes keep the previous run's lines until the new run
  // reaches its first file.
  void BeginRun();
  // The run has returned: the boxes show their latest lines, and every line
  // they keep once the user turns to them; the pointer is as before.
  void EndRun();
  // The run stops before its next file.
  void RequestStop() { stop_requested_ = true; }

  // The grid: `clear` when the run reaches its first file, `take` to add the
  // rows made since, as often as the boxes take their lines.
  void SetGridFeed(std::function<void()> clear, std::function<void()> take) {
    clear_grid_ = std::move(clear);
    take_grid_rows_ = std::move(take);
  }
  void TakeGridRows() {
    if (take_grid_rows_) take_grid_rows_();
  }
  // The note line's text anew in its width, once the window changed it.
  void FitWarningLine();

  void SetBoxPresenter(BoxPresenter presenter) { present_box_ = std::move(presenter); }
  void SetClock(SteadyNow now) { now_ = std::move(now); }

 private:
  // The first thing a run shows of its files clears what the previous run left in the boxes.
  void ReachFiles();
  // The boxes show their latest lines, at a cost that does not grow with the run.
  void ShowLatestLines();
  // The labels take the latest counts. During a run that waits for a paint.
  void ShowCounters();
  void PaintNow(std::chrono::steady_clock::time_point now);
  void PaintPending();
  void ShowBox(const MessageBoxSpec& box);
  void UpdateWarningLine();
  void SetBusyCursor(bool busy);

  QWidget& window_;
  RunControls controls_;
  TextBoxFeed files_feed_;
  TextBoxFeed blocks_feed_;
  BoxPresenter present_box_ = PresentModalBox;
  std::function<void()> clear_grid_;
  std::function<void()> take_grid_rows_;
  SteadyNow now_ = [] { return std::chrono::steady_clock::now(); };
  bool pending_ = false;  // a RefreshView was merged into a later paint
  std::optional<std::chrono::steady_clock::time_point> last_paint_;
  std::optional<std::chrono::steady_clock::time_point> last_lines_;  // the boxes' last new lines
  bool files_reached_ = false;
  std::atomic<bool> stop_requested_{false};  // asked from the window's thread, read by tests' hooks
  bool busy_cursor_ = false;
  bool in_run_ = false;  // between BeginRun and EndRun
  // The counts as the run gave them, and as the labels show them; -1: not set yet.
  std::int64_t file_count_ = -1;
  std::int64_t seconds_ = -1;
  std::int64_t shown_file_count_ = -1;
  std::int64_t shown_seconds_ = -1;
  // The run's notes: how many, the first few for the tooltip, and the latest.
  qsizetype warning_count_ = 0;
  QStringList first_warnings_;
  QString last_warning_;
  QString full_warning_line_;  // the note line before it is fitted to its width
};

}  // namespace colvane
