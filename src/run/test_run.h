// A folder run for tests: the real disk behind the fault-injecting double, a
// recording view, and the state they share.
#pragma once

#include <algorithm>
#include <string>

#include "platform/disk_file_services.h"
#include "platform/faulty_file_services.h"
#include "run/folder_run.h"
#include "run/recording_view.h"

namespace colvane {

struct TestRun {
  RunState state;
  DiskFileServices disk;
  FaultyFileServices files{disk};
  RecordingView view;

  RunOutcome Start(const std::string& folder_text, bool copy = true) {
    return StartRun(state, {files, view}, folder_text, copy);
  }

  // How many calls of `op` the run made.
  size_t Calls(FileOp op) const {
    return static_cast<size_t>(std::count_if(files.calls.begin(), files.calls.end(),
                                             [op](const auto& call) { return call.first == op; }));
  }
};

}  // namespace colvane
