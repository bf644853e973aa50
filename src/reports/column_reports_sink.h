// ex_cols.txt and FilesProcessed.txt as a sink of a run: each listed source's
// lines are made on the workers, appended in the run's order, and staged at its end.
#pragma once

#include "reports/reports.h"
#include "run/run_sink.h"

namespace colvane {

class ColumnReportsSink : public RunSink {
 public:
  std::optional<RunError> Begin(const RunStart& start) override;
  void Prepare(const SourceToPrepare& source, PreparedText& text) const override;
  void Source(const SourceEvent& source, const PreparedText& prepared) override;
  std::optional<RunError> Stage(const RunTimes& times, std::vector<StagedFile>& staged) override;

  const ReportTexts& Texts() const { return reports_; }

 private:
  FileServices* files_ = nullptr;
  Path folder_;
  ReportTexts reports_;
};

}  // namespace colvane
