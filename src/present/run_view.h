// What a front end shows of a run: ViewSink turns the run's events into these
// calls, from the run's own thread; each returns when the front end has taken it.
// Messages and lines are message text: the system's bytes on POSIX, UTF-8 on
// Windows (MessageText), so that a front end can show every name as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace colvane {

class RunView {
 public:
  virtual ~RunView() = default;

  // Count of files taken from the listing so far, this one included.
  virtual void ShowFileCount(std::int64_t count) = 0;
  virtual void ShowSeconds(std::int64_t seconds) = 0;
  // Shows the counters now, although the run keeps its thread busy.
  virtual void RefreshView() = 0;
  // A run refused or a report that could not be written; returns when the user has seen it.
  virtual void ShowError(const std::string& message) = 0;
  // The completion message; returns when the user has seen it.
  virtual void ShowInfo(const std::string& message, const std::string& title) = 0;

  // One file that could not be read or copied; the run goes on. Never a box.
  virtual void ShowWarning(const std::string& message) { (void)message; }
  // The number of files the run will take, once the listing is known.
  virtual void ShowFilesListed(std::int64_t count) { (void)count; }
  // One line for the window's list of files: a file and what became of it, or a warning.
  virtual void ShowFileLine(const std::string& line) { (void)line; }
  // One DataWindow's block as it goes into ex_cols.txt, line ends included.
  virtual void ShowColumnBlock(std::string_view block) { (void)block; }
  // Asked between files and before the reports are put in place; true stops
  // the run, and the earlier reports are left as they were.
  virtual bool StopRequested() { return false; }
};

}  // namespace colvane
