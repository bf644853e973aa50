// QueuedRunView: the view of a run that goes on a thread of its own. It keeps
// what the run says until the window's thread takes it and shows it, so that
// the run never waits for the window and the window never for the run.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "present/run_view.h"

namespace colvane {

class QueuedRunView : public RunView {
 public:
  // The run's thread: each call is kept, in order; the counters only as their latest values.
  void ShowFileCount(std::int64_t count) override { file_count_ = count; }
  void ShowSeconds(std::int64_t seconds) override { seconds_ = seconds; }
  // Nothing to do: the window paints on its own thread, as its timer says.
  void RefreshView() override {}
  void ShowError(const std::string& message) override;
  void ShowInfo(const std::string& message, const std::string& title) override;
  void ShowWarning(const std::string& message) override;
  void ShowFileLine(const std::string& line) override;
  void ShowColumnBlock(std::string_view block) override;
  bool StopRequested() override { return stop_requested_; }

  // Any thread: the run stops before its next file.
  void RequestStop() { stop_requested_ = true; }

  // The window's thread: everything said since the last call, said again to
  // `view` in the same order, then the latest counters. A message box that
  // `view` opens waits for the user; the run goes on meanwhile.
  void ReplayOnto(RunView& view);

 private:
  enum class Kind { Error, Info, Warning, FileLine, ColumnBlock };
  struct Event {
    Kind kind;
    std::string text;
    std::string title;
  };
  void Keep(Kind kind, std::string_view text, std::string_view title = {});

  std::mutex mutex_;  // guards events_
  std::vector<Event> events_;
  // -1: not given yet in this run.
  std::atomic<std::int64_t> file_count_{-1};
  std::atomic<std::int64_t> seconds_{-1};
  std::int64_t replayed_file_count_ = -1;  // the window's thread's
  std::int64_t replayed_seconds_ = -1;
  std::atomic<bool> stop_requested_{false};
};

}  // namespace colvane
