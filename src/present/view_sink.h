// A run's events shown through a RunView: the terminal's and the windows' way
// of following a run, with the words of run_messages.
#pragma once

#include <cstdint>

#include "present/run_view.h"
#include "run/run_sink.h"

namespace colvane {

struct ViewSinkOptions {
  bool column_blocks = true;  // the view shows each listed DataWindow's block of ex_cols.txt
  bool file_lines = true;     // the view lists each source and what became of it
  bool completion = true;     // the view is told the completion message
  // The warnings of DataWindow names in more than one place that the view is
  // shown; one line counts the rest. A terminal has room for a few.
  std::int64_t duplicates_shown = INT64_MAX;
};

class ViewSink : public RunSink {
 public:
  explicit ViewSink(RunView& view, ViewSinkOptions options = {}) : view_(view), options_(options) {}

  std::optional<RunError> Begin(const RunStart& start) override;
  void Prepare(const SourceToPrepare& source, PreparedText& text) const override;
  void Taken(const SourceTaken& taken) override;
  void Warning(const RunWarning& warning) override;
  void Source(const SourceEvent& source, const PreparedText& prepared) override;
  void Seal(const RunTimes& times) override;
  void End(const RunEnd& end) override;

 private:
  void ShowDuplicatesLeftOut();

  RunView& view_;
  ViewSinkOptions options_;
  std::int64_t duplicates_ = 0;  // warned of so far, shown or not
  std::int64_t untold_ = 0;      // not shown, and not yet counted in a line
};

}  // namespace colvane
