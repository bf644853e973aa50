// ex_uses.csv and ex_unused.txt as a sink of a run, and the --find-uses
// printer: both gather the uses of every export the run reads.
#pragma once

#include <cstdio>
#include <string>

#include "reports/uses_report.h"
#include "run/run_sink.h"

namespace colvane {

// Adds what one source of a run tells of uses: a DataWindow of the run (one
// that could not be read by its file's name), and the uses of its export.
void GatherUses(UsesReport& report, const SourceEvent& source);

class UsesSink : public RunSink {
 public:
  std::optional<RunError> Begin(const RunStart& start) override;
  void Source(const SourceEvent& source, const PreparedText& prepared) override;
  // ex_uses.csv, then ex_unused.txt.
  std::optional<RunError> Stage(const RunTimes& times, std::vector<StagedFile>& staged) override;
  void AddToTotals(RunTotals& totals) const override;

 private:
  FileServices* files_ = nullptr;
  Path folder_;
  UsesReport report_;
  std::int64_t unused_ = 0;
};

// The rows of ex_uses.csv that name one DataWindow, written to a stream once
// the run has read every export.
class FindUsesPrinter : public RunSink {
 public:
  FindUsesPrinter(std::string datawindow, std::FILE* out)
      : datawindow_(std::move(datawindow)), out_(out) {}

  std::optional<RunError> Begin(const RunStart& start) override;
  void Source(const SourceEvent& source, const PreparedText& prepared) override;
  void End(const RunEnd& end) override;

  // Why the stream did not take every row, if it did not.
  const std::optional<RunError>& WriteError() const { return write_error_; }

 private:
  std::string datawindow_;
  std::FILE* out_;
  UsesReport report_;
  std::optional<RunError> write_error_;
};

}  // namespace colvane
