// A run as a front end starts it: the two column reports, whatever other
// sinks the front end asks for, and a view that follows it.
#pragma once

#include <vector>

#include "platform/file_services.h"
#include "present/run_view.h"
#include "present/view_sink.h"
#include "run/folder_run.h"

namespace colvane {

// Runs with ex_cols.txt and FilesProcessed.txt, ex_uses.csv and
// ex_unused.txt when the options ask for uses, then `more_sinks` (details
// reports, say) in that order, then `view`; the view's StopRequested stops it.
RunResult StartViewedRun(const RunOptions& options, FileServices& files, RunView& view,
                         const std::vector<RunSink*>& more_sinks = {},
                         ViewSinkOptions view_options = {});

}  // namespace colvane
