// A source whose table block cannot be cut out is given up; when the run's
// copy option is on, a byte-identical copy of it goes into the folder's Error_files.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_services.h"

namespace colvane {

inline constexpr const char* kErrorFolderName = "Error_files";

// The run's error folder: where copies go, and the folder held open once it
// is known to exist. One per run, so that a later run checks (and makes) its
// own folder again.
struct ErrorFolder {
  Path path;
  std::unique_ptr<WriteFolder> open = nullptr;
  // The copies made in this run, by the key under which the file system tells names apart.
  std::map<Path::string_type, Path> copies = {};
};

// Copies `source` into the error folder under `name` (a path relative to the
// run folder: its folders are made inside the error folder; a ".." in it is
// written "_up" and a root left out, so that nothing is written outside), replacing an older
// copy only once the new one is whole (a link of that name is replaced, never
// written through). The folder is made at the first copy of a run (an existing one is used
// with its contents) in the run folder that `files` holds open, and then held
// open itself; after a failed creation it stays closed, so that the next
// failed source tries again. Error_files itself may be a link; a folder below
// it that is one is refused, never followed. The source is never touched. A copy that
// would replace one made earlier in the same run (names that differ only in
// letter case, where the file system ignores it) is not made: the first stays.
// On failure the status's error says what went wrong, for a warning that names the source.
FileStatus CopyFailedSource(FileServices& files, ErrorFolder& folder, const Path& source,
                            const Path& name);

// The same for a source that is no file of its own (an entry of a library):
// its export's `bytes` are written into the error folder under `name`.
FileStatus SaveFailedExport(FileServices& files, ErrorFolder& folder, std::string_view bytes,
                            const Path& name);

}  // namespace colvane
