// Copies of the sources that the analysis gives up.
#include "run/failed_copies.h"

#include <iterator>

#include "platform/path_text.h"

namespace colvane {

CopyResult CopyFailedSource(FileServices& files, ErrorFolder& folder, const Path& source,
                            const Path& name) {
  if (!folder.made) {
    if (!files.FolderExists(folder.path)) {
      if (FileStatus made = files.CreateFolder(folder.path); !made.ok()) {
        return {false, "the folder could not be made (" + made.error + ")"};
      }
    }
    folder.made = true;
  }
  // A source from a subfolder keeps its relative path inside the error folder.
  Path inner = folder.path;
  for (auto part = name.begin(); std::next(part) != name.end() && part != name.end(); ++part) {
    inner /= *part;
    if (files.FolderExists(inner)) continue;
    if (FileStatus made = files.CreateFolder(inner); !made.ok()) {
      return {false, "the folder " + NameText(inner) + " could not be made (" + made.error + ")"};
    }
  }
  if (FileStatus copied = files.CopyFile(source, folder.path / name, true); !copied.ok()) {
    return {false, copied.error};
  }
  return {};
}

}  // namespace colvane
