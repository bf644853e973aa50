// WindowDetailsSink: the details of a run from the window. Every listed
// DataWindow's rows go to the window's grid; ex_cols.csv is written only
// when the user asked for it.
#pragma once

#include "reports/details_writer.h"
#include "win32/run_feed.h"

namespace colvane {

class WindowDetailsSink : public RunSink {
 public:
  WindowDetailsSink(RunFeed& feed, bool write_csv) : feed_(feed), write_csv_(write_csv) {}

  bool NeedsDetails() const override { return true; }
  std::optional<RunError> Begin(const RunStart& start) override;
  void Prepare(const SourceToPrepare& source, PreparedText& text) const override;
  void Source(const SourceEvent& source, const PreparedText& prepared) override;
  void Seal(const RunTimes& times) override;
  std::optional<RunError> Stage(const RunTimes& times, std::vector<StagedFile>& staged) override;
  void End(const RunEnd& end) override;

 private:
  RunFeed& feed_;
  bool write_csv_;
  // Makes the CSV rows for the grid in any case; writes them when write_csv_.
  DetailsWriter csv_{true, false};
};

}  // namespace colvane
