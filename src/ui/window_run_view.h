// WindowRunView: how a folder run shows itself in the window. It writes MainWindow's
// counters, repaints them while the run holds the window's thread, opens the
// message boxes, and keeps a one-line note of files the run had to leave out.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "run/run_view.h"

class QLabel;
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

class WindowRunView : public RunView {
 public:
  // `window` is the parent of the boxes; the labels belong to it.
  WindowRunView(QWidget& window, QLabel& file_count, QLabel& seconds, QLabel& warning_line);

  void ShowFileCount(std::int64_t count) override;
  void ShowSeconds(std::int64_t seconds) override;
  void RefreshView() override;
  void ShowError(const std::string& message) override;
  void ShowInfo(const std::string& message, const std::string& title) override;
  void ShowWarning(const std::string& message) override;

  // A new run starts: the previous run's notes go.
  void BeginRun();

  void SetBoxPresenter(BoxPresenter presenter) { present_box_ = std::move(presenter); }
  void SetClock(SteadyNow now) { now_ = std::move(now); }

 private:
  void PaintNow(std::chrono::steady_clock::time_point now);
  void PaintPending();
  void ShowBox(const MessageBoxSpec& box);
  void UpdateWarningLine();

  QWidget& window_;
  QLabel& file_count_;
  QLabel& seconds_;
  QLabel& warning_line_;
  BoxPresenter present_box_ = PresentModalBox;
  SteadyNow now_ = [] { return std::chrono::steady_clock::now(); };
  bool pending_ = false;  // a RefreshView was merged into a later paint
  std::optional<std::chrono::steady_clock::time_point> last_paint_;
  // The run's notes: how many, the first few for the tooltip, and the latest.
  qsizetype warning_count_ = 0;
  QStringList first_warnings_;
  QString last_warning_;
};

}  // namespace colvane
