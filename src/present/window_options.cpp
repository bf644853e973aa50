// The window's options as a run takes them.
#include "present/window_options.h"

namespace colvane {

RunOptions RunOptionsFor(const Path& folder, const WindowOptions& options, int jobs) {
  RunOptions run;
  run.folder = folder;
  run.copy_failed = options.copy_failed;
  run.subfolders = options.subfolders;
  run.libraries = options.libraries;
  run.uses = options.uses;
  // How a refusal for want of .srd files tells the user to read the libraries.
  run.libraries_choice = "tick \"Read .pbl libraries\"";
  run.jobs = jobs;
  return run;
}

}  // namespace colvane
