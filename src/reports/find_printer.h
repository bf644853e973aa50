// The --find printer as a sink of a run: the ex_refs.csv rows of every use of
// a table (or one of its columns), written to a stream as the run goes.
#pragma once

#include <cstdio>
#include <string>

#include "reports/details_reports.h"
#include "run/run_sink.h"

namespace colvane {

class FindPrinter : public RunSink {
 public:
  FindPrinter(FindName name, std::FILE* out) : name_(std::move(name)), out_(out) {}

  DetailsNeeds NeedsDetails() const override { return {true, false, true}; }
  // The header row, held until the first rows are written, so that a refused
  // run prints nothing.
  std::optional<RunError> Begin(const RunStart& start) override;
  void Prepare(const SourceToPrepare& source, PreparedText& text) const override;
  void Source(const SourceEvent& source, const PreparedText& prepared) override;
  void End(const RunEnd& end) override;

  // Why the stream did not take every row (the first failed write), if it did not.
  std::optional<RunError> WriteError() const;

 private:
  void Write();

  FindName name_;
  std::FILE* out_;
  std::string rows_;     // not written yet
  int write_error_ = 0;  // the errno of the first write that failed
};

}  // namespace colvane
