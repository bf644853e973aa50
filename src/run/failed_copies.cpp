// Copies of the sources that the analysis gives up.
#include "run/failed_copies.h"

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
  Path::string_type key = FileNameKey(name);
  if (auto earlier = folder.copies.find(key);
      earlier != folder.copies.end() && earlier->second != name) {
    return {false, "its name differs only in letter case from " + MessageText(earlier->second) +
                       ", copied earlier in this run; that copy is kept"};
  }
  if (FileStatus copied = files.CopyFile(source, folder.path / name, true); !copied.ok()) {
    return {false, copied.error};
  }
  folder.copies.emplace(std::move(key), name);
  return {};
}

}  // namespace colvane
