// The grid's rows are made from the fields of the CSV writer's rows, so that
// they are ex_cols.csv's rows whether or not the file is written, but with
// what repeats on each row of a DataWindow (its SQL above all) once.
#include "present/window_details.h"

#include <utility>

#include "present/column_grid.h"

namespace colvane {

namespace {

// The part of the prepared text past the writer's three.
constexpr std::size_t kGridPart = 3;

}  // namespace

std::optional<RunError> WindowDetails::Begin(const RunStart& start) {
  if (!write_csv_) return std::nullopt;
  return writer_.Begin(start);
}

void WindowDetails::Prepare(const SourceToPrepare& source, PreparedText& text) const {
  if (write_csv_) writer_.Prepare(source, text);
  std::string& rows = text.EmptyPart(kGridPart);
  if (source.analysis.outcome != SourceOutcome::Listed) return;
  AppendGridRows({source.report_name, source.analysis.datawindow_name},
                 source.analysis.details_text, rows);
}

void WindowDetails::Source(const SourceEvent& source, const PreparedText& prepared) {
  if (source.state == SourceState::Listed) {
    if (receiver_) {
      receiver_(prepared[kGridPart]);
    } else {
      const std::lock_guard lock(mutex_);
      rows_ += prepared[kGridPart];
    }
  }
  if (write_csv_) writer_.Source(source, prepared);
}

void WindowDetails::Seal(const RunTimes& times) {
  if (write_csv_) writer_.Seal(times);
}

std::optional<RunError> WindowDetails::Stage(const RunTimes& times,
                                             std::vector<StagedFile>& staged) {
  if (!write_csv_) return std::nullopt;
  return writer_.Stage(times, staged);
}

void WindowDetails::End(const RunEnd& end) {
  if (write_csv_) writer_.End(end);
}

std::string WindowDetails::TakeRows() {
  std::string taken;
  const std::lock_guard lock(mutex_);
  std::swap(taken, rows_);
  return taken;
}

}  // namespace colvane
