// What a run needs from outside: the disk and the front end.
#pragma once

#include "platform/file_services.h"
#include "run/details_sink.h"
#include "run/run_view.h"

namespace colvane {

struct RunServices {
  FileServices& files;
  RunView& view;
  // Given when ex_cols.csv or ex_cols.json is asked for.
  DetailsSink* details = nullptr;
};

}  // namespace colvane
