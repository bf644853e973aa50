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
  // Threads that read and analyse files side by side; 0 for the machine's
  // hardware threads (at most 8), 1 for one file after another on the run's
  // own thread. The reports and messages are the same whatever the number.
  int jobs = 0;
  // Also take the .srd files of every folder below `folder`.
  bool subfolders = false;
  // Also read the DataWindows stored in .pbl libraries.
  bool libraries = false;
};

}  // namespace colvane
