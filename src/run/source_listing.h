// Which files a run takes: the .srd files of its folder, and on request the
// .pbl libraries and the files of every folder below it, in one sorted order.
#pragma once

#include <string>
#include <vector>

#include "platform/file_services.h"

namespace colvane {

struct ListingOptions {
  bool subfolders = false;  // walk the folders below the run folder too
  // List .pbl libraries beside the .srd files, and the .srd files of folders
  // named like a library (NAME.pbl/, as PowerBuilder 2025 keeps one).
  bool libraries = false;
  // Threads that list the folders of a tree side by side; the listing is the
  // same whatever the number.
  int workers = 1;
  // List every other export too (.srw .sru .srm .srf .srs .sra), for their uses.
  bool other_exports = false;
};

// A folder whose listing came back incomplete, and why.
struct ListingProblem {
  Path folder;
  std::string reason;
};

struct SourceListing {
  // Relative to the run folder; sorted component by component with the rule
  // of SortListing, so a folder's files and subfolders interleave by name.
  std::vector<Path> paths;
  std::vector<ListingProblem> problems;
  // Listed names that could not be examined (relative to the run folder), and why.
  std::vector<UnexaminedName> unexamined;
  // The IDE's export folders (ws_objects/…/LIB.pbl.src) of libraries that the
  // listing holds too, whose files are left out so that each object is read once.
  std::vector<Path> mirrors;
  // The names of the run folder that look like a run's temporaries, when its
  // listing looked for them (`temporaries_listed`), so that the stale ones
  // can go without a second read of the folder.
  std::vector<Path> temporaries;
  bool temporaries_listed = false;
};

// A name that ends in one of the seven export kinds (.srd, .srw, .sru, .srm,
// .srf, .srs, .sra), in any letter case.
bool IsExportName(const Path& name);

// Folder names a walk never enters, whatever their attributes: version
// control's own folders, the IDE's conversion backups (a second copy of
// every object), and, at the top, the run's own Error_files.
bool IsSkippedFolder(const Path& name, bool at_top);

SourceListing ListSources(FileServices& files, const Path& folder, const ListingOptions& options);

}  // namespace colvane
