// RunFeed: the view that a run on its own thread shows itself through. It
// holds what the run said as values, decoded into the window's UTF-16, until
// the window's thread takes them; it never touches a control.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "present/run_view.h"

namespace colvane {

struct RunEvent {
  enum class Kind {
    FilesListed,  // the run has its listing: the boxes start afresh
    FileLine,     // a line of the left box
    Warning,      // a line of the left box that the note line shows too
    ColumnBlock,  // a DataWindow's block of the right box
    GridRows,     // a DataWindow's rows of the grid, as ex_cols.csv holds them
    Error,        // an error box, the run's last word
    Info,         // the completion box, the run's last word
  };
  Kind kind;
  std::wstring text;
  std::wstring title;  // of an Info box
  std::string csv;     // the GridRows, UTF-8

  bool operator==(const RunEvent&) const = default;
};

// The run's counters as they were last given; none until the run counts its first file.
struct RunCounters {
  std::optional<std::int64_t> file_count;
  std::int64_t seconds = 0;
};

class RunFeed : public RunView {
 public:
  // Called on the run's thread.
  void ShowFileCount(std::int64_t count) override;
  void ShowSeconds(std::int64_t seconds) override;
  void RefreshView() override {}
  void ShowError(const std::string& message) override;
  void ShowInfo(const std::string& message, const std::string& title) override;
  void ShowWarning(const std::string& message) override;
  void ShowFilesListed(std::int64_t count) override;
  void ShowFileLine(const std::string& line) override;
  void ShowColumnBlock(std::string_view block) override;
  bool StopRequested() override { return stop_requested_.load(std::memory_order_relaxed); }
  void ShowGridRows(std::string_view csv);

  // Called on the window's thread.
  // Every event since the last call, in the order the run gave them.
  std::vector<RunEvent> TakeEvents();
  RunCounters Counters() const;
  // The run stops before its next source.
  void RequestStop() { stop_requested_.store(true, std::memory_order_relaxed); }

 private:
  void Add(RunEvent event);

  mutable std::mutex mutex_;
  std::vector<RunEvent> events_;  // guarded by mutex_
  RunCounters counters_;          // guarded by mutex_
  std::atomic<bool> stop_requested_{false};
};

}  // namespace colvane
