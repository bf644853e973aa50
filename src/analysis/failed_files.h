// A file whose table block cannot be cut out is given up; when the run's copy
// option is on, a byte-identical copy of it goes into the folder's Error_files.
#pragma once

#include "platform/file_services.h"
#include "run/run_services.h"
#include "run/run_state.h"

namespace colvane {

// Copies `folder`/`file_name` into state.ErrorFolder under the same name,
// replacing an older copy; does nothing when state.CopyFailed is off. The
// error folder is made at the first failed file of a run (an existing one is
// used with its contents) and ErrorFolderMade is set once it is known to exist.
// When the folder cannot be made or the copy fails, the run goes on: a warning
// names the file and the reason, and ErrorFolderMade stays false after a failed
// creation, so that the next failed file tries again. The source file is never
// touched, and neither report is written.
void CopyFailedFile(RunState& state, RunServices services, const Path& folder,
                    const Path& file_name);

}  // namespace colvane
