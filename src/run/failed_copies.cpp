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
      if (FileStatus made = files.CreateFolder(folder.path); !made.ok()) {
        // Another run on the same folder may have made it meanwhile.
        if (!files.CheckFolder(folder.path).ok()) {
          return {false, "the folder could not be made (" + made.error + ")"};
        }
      }
    }
    folder.made = true;
    files.RemoveStaleTemporaries(folder.path);
  }
  Path inner = folder.path;
  for (auto part = name.begin(); part != name.end() && std::next(part) != name.end(); ++part) {
    inner /= *part;
    // A link here could send the copy anywhere; only Error_files itself may be one.
    if (files.IsLink(inner)) {
      return {false,
              "the folder " + MessageText(inner) + " is a link; nothing is written through it"};
    }
    if (files.CheckFolder(inner).ok()) continue;
    if (FileStatus made = files.CreateFolder(inner); !made.ok() && !files.CheckFolder(inner).ok()) {
      return {false,
              "the folder " + MessageText(inner) + " could not be made (" + made.error + ")"};
    }
  }
  return {};
}

// A copy that would replace one this run made already: names that differ only
// in letter case, where the file system does not tell them apart. The first stays.
CopyResult CheckNotCopiedBefore(const ErrorFolder& folder, const Path& name,
                                const Path::string_type& key) {
  if (auto earlier = folder.copies.find(key);
      earlier != folder.copies.end() && earlier->second != name) {
    return {false, "its name differs only in letter case from " + MessageText(earlier->second) +
                       ", copied earlier in this run; that copy is kept"};
  }
  return {};
}

CopyResult Made(ErrorFolder& folder, const FileStatus& status, Path::string_type key,
                const Path& name) {
  if (!status.ok()) return {false, status.error};
  folder.copies.emplace(std::move(key), name);
  return {};
}

// A source outside the run folder (a project's library elsewhere) is named
// with ".." or from a root: its copy keeps the rest of its path, each ".."
// written "_up", so that it stays inside the error folder.
Path InsideErrorFolder(const Path& name) {
  Path inside;
  for (const Path& part : name.relative_path()) inside /= part == ".." ? Path("_up") : part;
  return inside;
}

}  // namespace

CopyResult CopyFailedSource(FileServices& files, ErrorFolder& folder, const Path& source,
                            const Path& given_name) {
  const Path name = InsideErrorFolder(given_name);
  if (CopyResult made = MakeCopyFolders(files, folder, name); !made.ok) return made;
  Path::string_type key = FileNameKey(name);
  if (CopyResult fresh = CheckNotCopiedBefore(folder, name, key); !fresh.ok) return fresh;
  return Made(folder, files.CopyFile(source, folder.path / name, true), std::move(key), name);
}

CopyResult SaveFailedExport(FileServices& files, ErrorFolder& folder, std::string_view bytes,
                            const Path& given_name) {
  const Path name = InsideErrorFolder(given_name);
  if (CopyResult made = MakeCopyFolders(files, folder, name); !made.ok) return made;
  Path::string_type key = FileNameKey(name);
  if (CopyResult fresh = CheckNotCopiedBefore(folder, name, key); !fresh.ok) return fresh;
  return Made(folder, files.WriteWholeFile(folder.path / name, bytes), std::move(key), name);
}

}  // namespace colvane
