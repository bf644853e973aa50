// Copies of the files that the analysis gives up.
#include "analysis/failed_files.h"

#include "platform/path_text.h"

namespace colvane {

// Makes sure of the error folder first, then copies; a failure in either step ends in a warning,
// and the caller gets no result to check. ErrorFolderMade lasts between calls and spares later
// ones the folder lookup.
void CopyFailedFile(RunState& state, RunServices services, const Path& folder,
                    const Path& file_name) {
  if (!state.CopyFailed) return;
  const Path source = folder / file_name;
  auto warn = [&](const std::string& reason) {
    services.view.ShowWarning("Could not copy " + NameText(source) + " into " +
                              NameText(state.ErrorFolder) + ": " + reason);
  };
  if (!state.ErrorFolderMade) {
    if (!services.files.FolderExists(state.ErrorFolder)) {
      if (FileStatus made = services.files.CreateFolder(state.ErrorFolder); !made.ok()) {
        warn("the folder could not be made (" + made.error + ")");
        return;
      }
    }
    // Reached for a folder that was found as well as for one just made.
    state.ErrorFolderMade = true;
  }
  if (FileStatus copied = services.files.CopyFile(source, state.ErrorFolder / file_name, true);
      !copied.ok()) {
    warn(copied.error);
  }
}

}  // namespace colvane
