// The two column reports of a run.
#include "reports/column_reports_sink.h"

#include "reports/report_writer.h"

namespace colvane {

// Clearing reports_ drops the texts and the count of an earlier run. Only the address of the file
// services is kept, so they must outlive the call to Stage.
std::optional<RunError> ColumnReportsSink::Begin(const RunStart& start) {
  files_ = &start.files;
  folder_ = start.folder;
  reports_ = {};
  return std::nullopt;
}

// Writes only into `text` and leaves the sink's members alone. Part 0 is the block for ex_cols and
// part 1 the processed line; Source reads them by the same numbers.
void ColumnReportsSink::Prepare(const SourceToPrepare& source, PreparedText& text) const {
  if (source.analysis.outcome != SourceOutcome::Listed) return;
  std::string& block = text.Part(0);
  std::string& line = text.Part(1);
  block.clear();
  line.clear();
  AppendColumnBlock(block, source.analysis.datawindow_name, source.analysis.column_names);
  AppendProcessedLine(line, source.report_name, source.analysis.datawindow_name);
}

// The state test matches the one in Prepare, which leaves the parts of other sources unfilled.
void ColumnReportsSink::Source(const SourceEvent& source, const PreparedText& prepared) {
  if (source.state != SourceState::Listed) return;
  reports_.ex_cols += prepared[0];
  reports_.processed += prepared[1];
  ++reports_.files_processed;
}

// Needs Begin first: files_ is null until then.
std::optional<RunError> ColumnReportsSink::Stage(const RunTimes& times,
                                                 std::vector<StagedFile>& staged) {
  return StageReports(*files_, folder_, reports_, times, staged);
}

}  // namespace colvane
