// The grid's rows are the CSV writer's lines, so that they are ex_cols.csv's
// rows whether or not the file is written.
#include "present/window_details.h"

#include <utility>

namespace colvane {

std::optional<RunError> WindowDetails::Begin(const RunStart& start) {
  if (!write_csv_) return std::nullopt;
  return writer_.Begin(start);
}

void WindowDetails::Prepare(const SourceToPrepare& source, PreparedText& text) const {
  writer_.Prepare(source, text);
}

void WindowDetails::Source(const SourceEvent& source, const PreparedText& prepared) {
  if (source.state == SourceState::Listed) {
    if (receiver_) {
      receiver_(prepared[0]);
    } else {
      const std::lock_guard lock(mutex_);
      rows_ += prepared[0];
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
