// What a run needs from outside: the disk and the front end.
#pragma once

#include "platform/file_services.h"
#include "run/run_view.h"

namespace colvane {

struct RunServices {
  FileServices& files;
  RunView& view;
};

}  // namespace colvane
