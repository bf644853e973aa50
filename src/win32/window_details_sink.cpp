// The grid's rows are the lines of ex_cols.csv, made once by the details
// writer on the run's workers, whether the file is written or not.
#include "win32/window_details_sink.h"

namespace colvane {

std::optional<RunError> WindowDetailsSink::Begin(const RunStart& start) {
  if (!write_csv_) return std::nullopt;
  return csv_.Begin(start);
}

void WindowDetailsSink::Prepare(const SourceToPrepare& source, PreparedText& text) const {
  csv_.Prepare(source, text);
}

void WindowDetailsSink::Source(const SourceEvent& source, const PreparedText& prepared) {
  if (source.state == SourceState::Listed) feed_.ShowGridRows(prepared[0]);
  if (write_csv_) csv_.Source(source, prepared);
}

void WindowDetailsSink::Seal(const RunTimes& times) {
  if (write_csv_) csv_.Seal(times);
}

std::optional<RunError> WindowDetailsSink::Stage(const RunTimes& times,
                                                 std::vector<StagedFile>& staged) {
  if (!write_csv_) return std::nullopt;
  return csv_.Stage(times, staged);
}

void WindowDetailsSink::End(const RunEnd& end) {
  if (write_csv_) csv_.End(end);
}

}  // namespace colvane
