// What a front end asks of one run: the folder and the switches. Everything a
// run needs to know from its caller travels in here.
#pragma once

#include "platform/file_services.h"

namespace colvane {

struct RunOptions {
  // The folder as the user gave it; blanks around it are removed by the run.
  Path folder;
  // Copy the sources whose table block cannot be cut out into Error_files.
  bool copy_failed = true;
  // Also take the .srd files of every folder below `folder`.
  bool subfolders = false;
  // Also read the DataWindows stored in .pbl libraries.
  bool libraries = false;
};

}  // namespace colvane
