// What a run needs from outside: the disk, the sinks its outputs ask for, and
// a way to learn that it is to stop.
#pragma once

#include <functional>
#include <vector>

#include "platform/file_services.h"
#include "run/run_sink.h"

namespace colvane {

struct RunServices {
  FileServices& files;
  // Every event goes to each sink in this order, and the reports of the file
  // sinks are put in place in this order.
  std::vector<RunSink*> sinks;
  // Asked before each source and before the reports are put in place; true
  // stops the run, and the earlier reports are left as they were.
  std::function<bool()> stop_requested = {};
};

}  // namespace colvane
