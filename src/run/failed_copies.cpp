// Copies of the sources that the analysis gives up.
#include "run/failed_copies.h"

namespace colvane {

CopyResult CopyFailedSource(FileServices& files, ErrorFolder& folder, const Path& source,
                            const Path& name) {
  if (!folder.made) {
    if (!files.CheckFolder(folder.path).ok()) {
      // Another run in the same folder may make it meanwhile: theirs will do.
      if (FileStatus made = files.CreateFolder(folder.path);
          !made.ok() && !files.CheckFolder(folder.path).ok()) {
        return {false, "the folder could not be made (" + made.error + ")"};
      }
    }
    folder.made = true;
  }
  if (FileStatus copied = files.CopyFile(source, folder.path / name, true); !copied.ok()) {
    return {false, copied.error};
  }
  return {};
}

}  // namespace colvane
