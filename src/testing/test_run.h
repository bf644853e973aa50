// A folder run for tests: the real disk behind the fault-injecting double, a
// recording view, and the last run's result.
#pragma once

#include <algorithm>
#include <string>

#include "platform/disk_file_services.h"
#include "present/viewed_run.h"
#include "run/folder_run.h"
#include "testing/faulty_file_services.h"
#include "testing/recording_view.h"

namespace colvane {

struct TestRun {
  DiskFileServices disk;
  FaultyFileServices files{disk};
  RecordingView view;
  RunResult result;

  RunOutcome Start(const std::string& folder_text, bool copy = true) {
    RunOptions options;
    options.folder = folder_text;
    options.copy_failed = copy;
    result = StartViewedRun(options, files, view);
    return result.outcome;
  }

  // How many calls of `op` the run made.
  size_t Calls(FileOp op) const {
    return static_cast<size_t>(std::count_if(files.calls.begin(), files.calls.end(),
                                             [op](const auto& call) { return call.first == op; }));
  }
};

}  // namespace colvane
