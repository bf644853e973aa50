// The sinks of a front end's run.
#include "present/viewed_run.h"

#include "reports/column_reports_sink.h"
#include "reports/uses_sink.h"

namespace colvane {

// Puts together the sinks of one run and starts it: the column reports first, the uses when asked
// for, the caller's sinks, and the view's sink last.
RunResult StartViewedRun(const RunOptions& options, FileServices& files, RunView& view,
                         const std::vector<RunSink*>& more_sinks, ViewSinkOptions view_options) {
  ColumnReportsSink reports;
  UsesSink uses;
  ViewSink view_sink(view, view_options);
  // The services hold pointers to sinks that are locals here, so they are good just until this
  // function returns.
  RunServices services{files, {&reports}, [&view] { return view.StopRequested(); }};
  if (options.uses) services.sinks.push_back(&uses);
  services.sinks.insert(services.sinks.end(), more_sinks.begin(), more_sinks.end());
  services.sinks.push_back(&view_sink);
  return StartRun(options, services);
}

}  // namespace colvane
