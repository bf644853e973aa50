// What the window's check boxes ask of a run, and the run's options they make.
#pragma once

#include "platform/file_services.h"
#include "run/run_options.h"

namespace colvane {

struct WindowOptions {
  bool copy_failed = true;  // failed files are copied into Error_files
  bool details = false;     // ex_cols.csv is written beside ex_cols.txt
  bool subfolders = false;  // the folder's subfolders are read too
  bool libraries = false;   // .pbl libraries are read besides .srd exports
  bool uses = false;        // ex_uses.csv and ex_unused.txt are written too
};

// The options of a run on `folder` as typed (the run removes the blanks).
// The window's grid shows every column's details: its WindowDetails sink asks
// the run for them; whether ex_cols.csv is written is the details box's alone.
RunOptions RunOptionsFor(const Path& folder, const WindowOptions& options, int jobs);

}  // namespace colvane
