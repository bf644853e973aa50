// Copies of the sources that the analysis gives up.
#include "run/failed_copies.h"

#include <iterator>

#include "platform/path_text.h"

namespace colvane {
namespace {

// Makes the error folder at the first copy of a run, and inside it the folders
// of `name`, so that a source from a subfolder or a library keeps its path.
CopyResult MakeCopyFolders(FileServices& files, ErrorFolder& folder, const Path& name) {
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
  Path inner = folder.path;
  for (auto part = name.begin(); part != name.end() && std::next(part) != name.end(); ++part) {
    inner /= *part;
    if (files.CheckFolder(inner).ok()) continue;
    if (FileStatus made = files.CreateFolder(inner); !made.ok()) {
      return {false, "the folder " + NameText(inner) + " could not be made (" + made.error + ")"};
    }
  }
  return {};
}

CopyResult FromStatus(const FileStatus& status) {
  if (status.ok()) return {};
  return {false, status.error};
}

}  // namespace

CopyResult CopyFailedSource(FileServices& files, ErrorFolder& folder, const Path& source,
                            const Path& name) {
  if (CopyResult made = MakeCopyFolders(files, folder, name); !made.ok) return made;
  return FromStatus(files.CopyFile(source, folder.path / name, true));
}

CopyResult SaveFailedExport(FileServices& files, ErrorFolder& folder, std::string_view bytes,
                            const Path& name) {
  if (CopyResult made = MakeCopyFolders(files, folder, name); !made.ok) return made;
  return FromStatus(files.WriteWholeFile(folder.path / name, bytes));
}

}  // namespace colvane
