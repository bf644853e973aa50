// Copies of the sources that the analysis gives up.
#include "run/failed_copies.h"

#include <iterator>
#include <vector>

#include "platform/folder_below.h"
#include "platform/path_text.h"

namespace colvane {
namespace {

// Opens the error folder at the first copy of a run, made when missing, and
// inside it the folders of `name`, so that a source from a subfolder or a
// library keeps its path. Each folder below Error_files is opened relative to
// the one above it, never following a link: only Error_files itself may be one.
struct CopyFolder {
  FileStatus status;
  WriteFolder* folder = nullptr;
  std::vector<std::unique_ptr<WriteFolder>> below = {};  // held while the copy is made
};

CopyFolder OpenCopyFolder(FileServices& files, ErrorFolder& folder, const Path& name) {
  FileStatus status;
  if (folder.open == nullptr) {
    std::unique_ptr<WriteFolder> run_folder =
        files.OpenWriteFolder(folder.path.parent_path(), status);
    if (run_folder != nullptr) {
      folder.open = OpenOrMakeFolder(*run_folder, folder.path.filename(), true, status);
    }
    if (folder.open == nullptr)
      return {FileStatus::Failed("the folder could not be made (" + status.error + ")")};
    folder.open->RemoveStaleTemporaries();
  }
  CopyFolder copy{{}, folder.open.get()};
  Path inner = folder.path;
  for (auto part = name.begin(); part != name.end() && std::next(part) != name.end(); ++part) {
    inner /= *part;
    std::unique_ptr<WriteFolder> below = OpenOrMakeFolder(*copy.folder, *part, false, status);
    if (status.link) {
      return {FileStatus::Failed("the folder " + MessageText(inner) +
                                 " is a link; nothing is written through it")};
    }
    if (below == nullptr) {
      return {FileStatus::Failed("the folder " + MessageText(inner) + " could not be made (" +
                                 status.error + ")")};
    }
    copy.folder = below.get();
    copy.below.push_back(std::move(below));
  }
  return copy;
}

// A copy that would replace one this run made already: names that differ only
// in letter case, where the file system does not tell them apart. The first stays.
FileStatus CheckNotCopiedBefore(const ErrorFolder& folder, const Path& name,
                                const Path::string_type& key) {
  if (auto earlier = folder.copies.find(key);
      earlier != folder.copies.end() && earlier->second != name) {
    return FileStatus::Failed("its name differs only in letter case from " +
                              MessageText(earlier->second) +
                              ", copied earlier in this run; that copy is kept");
  }
  return {};
}

FileStatus Made(ErrorFolder& folder, FileStatus status, Path::string_type key, const Path& name) {
  if (!status.ok()) return status;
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

FileStatus CopyFailedSource(FileServices& files, ErrorFolder& folder, const Path& source,
                            const Path& given_name) {
  const Path name = InsideErrorFolder(given_name);
  const CopyFolder into = OpenCopyFolder(files, folder, name);
  if (!into.status.ok()) return into.status;
  Path::string_type key = FileNameKey(name);
  if (FileStatus fresh = CheckNotCopiedBefore(folder, name, key); !fresh.ok()) return fresh;
  return Made(folder, into.folder->CopyFile(source, name.filename(), true), std::move(key), name);
}

FileStatus SaveFailedExport(FileServices& files, ErrorFolder& folder, std::string_view bytes,
                            const Path& given_name) {
  const Path name = InsideErrorFolder(given_name);
  const CopyFolder into = OpenCopyFolder(files, folder, name);
  if (!into.status.ok()) return into.status;
  Path::string_type key = FileNameKey(name);
  if (FileStatus fresh = CheckNotCopiedBefore(folder, name, key); !fresh.ok()) return fresh;
  return Made(folder, into.folder->WriteWholeFile(name.filename(), bytes), std::move(key), name);
}

}  // namespace colvane
