// WindowDetails: the details sink of a run started from a window. It makes
// every DataWindow's rows for the window's grid, and writes ex_cols.csv when
// the user asked for it.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "reports/details_writer.h"

namespace colvane {

class WindowDetails : public RunSink {
 public:
  // Takes each listed DataWindow's grid rows (as AppendGridRows makes them,
  // for ColumnGrid::AddRows) on the run's thread, in the run's order, where a
  // window orders them among its other events.
  using RowsReceiver = std::function<void(std::string_view rows)>;

  // `write_csv`: ex_cols.csv is written as well. Without a receiver the rows
  // are kept for TakeRows.
  explicit WindowDetails(bool write_csv, RowsReceiver receiver = {})
      : write_csv_(write_csv), receiver_(std::move(receiver)) {}

  // The grid's fields are ex_cols.csv's: the SQL, and no references unless
  // ex_refs.csv is written.
  DetailsNeeds NeedsDetails() const override {
    const DetailsNeeds grid{true, true, false};
    return write_csv_ ? grid | writer_.NeedsDetails() : grid;
  }
  std::optional<RunError> Begin(const RunStart& start) override;
  void Prepare(const SourceToPrepare& source, PreparedText& text) const override;
  void Source(const SourceEvent& source, const PreparedText& prepared) override;
  void Seal(const RunTimes& times) override;
  std::optional<RunError> Stage(const RunTimes& times, std::vector<StagedFile>& staged) override;
  void End(const RunEnd& end) override;

  // The grid's rows made since the last call, for ColumnGrid::AddRows. Any
  // thread may take them while the run adds more.
  std::string TakeRows();

 private:
  bool write_csv_;
  RowsReceiver receiver_;
  // ex_cols.csv and ex_refs.csv, when write_csv_.
  DetailsWriter writer_{true, false};
  std::mutex mutex_;  // guards rows_
  std::string rows_;
};

}  // namespace colvane
