// Putting a run's reports in place together: every staged report renamed over
// its earlier one, in order, or, when any rename fails, none of them.
#pragma once

#include <optional>
#include <vector>

#include "platform/file_services.h"
#include "run/run_events.h"
#include "run/run_sink.h"

namespace colvane {

// Renames each staged temporary over its destination, in the order given.
// Each earlier report keeps a second name until the last rename has
// succeeded; when a rename fails, every report renamed before it is put back
// as it was (one that did not exist before is removed again), and the error
// names the report that failed and whatever could not be put back. No
// temporary and no second name outlives the call. The folder's names are put
// on the disk once, after the last rename. The folder's lock (LockFolder) is
// held throughout, so that runs side by side leave one run's set of reports.
std::optional<RunError> CommitStagedFiles(FileServices& files, const Path& folder,
                                          const std::vector<StagedFile>& staged);

// Removes the temporaries of files that were staged and are not to be put in place.
void DiscardStagedFiles(FileServices& files, const std::vector<StagedFile>& staged);

}  // namespace colvane
