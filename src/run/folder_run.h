// One run: one complete pass over a folder, from the folder check to the
// commit of the reports, told to the run's sinks as events.
#pragma once

#include <optional>

#include "run/run_events.h"
#include "run/run_options.h"
#include "run/run_services.h"

namespace colvane {

struct RunResult {
  RunOutcome outcome = RunOutcome::Refused;
  RunTotals totals;
  RunTimes times;
  std::optional<RunError> error;  // Refused and ReportsFailed: why
};

// Removes the blanks around the folder, checks it, lists its sources, takes
// each in listing order (read and analysed ahead by the workers) and tells the
// sinks what became of it; after the last, the file sinks stage their reports
// and all are put in place together. Every sink is told the end, whatever it is.
RunResult StartRun(const RunOptions& options, const RunServices& services);

}  // namespace colvane
