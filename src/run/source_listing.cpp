// The listing of a run's sources, a walk of the folder tree without recursion.
#include "run/source_listing.h"

#include <set>

#include "run/failed_copies.h"

namespace colvane {
namespace {

// One folder's entries in listing order, and how far the walk has gone in it.
struct OpenFolder {
  Path relative;
  std::vector<Path> names;
  std::set<Path> folders;  // the names that are subfolders
  size_t next = 0;
};

void AddListing(Listing listing, const Path& folder, const Path& relative,
                std::vector<Path>& names, SourceListing& sources) {
  if (!listing.status.ok()) sources.problems.push_back({folder, listing.status.error});
  for (Path& name : listing.names) names.push_back(std::move(name));
  for (UnexaminedName& unexamined : listing.unexamined) {
    if (!relative.empty()) unexamined.name = relative / unexamined.name;
    sources.unexamined.push_back(std::move(unexamined));
  }
}

OpenFolder ReadFolder(FileServices& files, const Path& root, const Path& relative,
                      const ListingOptions& options, SourceListing& sources) {
  OpenFolder open{relative, {}, {}, 0};
  const Path folder = relative.empty() ? root : root / relative;
  AddListing(files.ListMatchingNames(folder, ".srd"), folder, relative, open.names, sources);
  const bool libraries_here = options.libraries && (relative.empty() || options.subfolders);
  if (libraries_here) {
    AddListing(files.ListMatchingNames(folder, ".pbl"), folder, relative, open.names, sources);
  }
  if (options.subfolders) {
    Listing subfolders = files.ListSubfolders(folder);
    if (!subfolders.status.ok()) sources.problems.push_back({folder, subfolders.status.error});
    for (Path& name : subfolders.names) {
      if (IsSkippedFolder(name, relative.empty())) continue;
      open.folders.insert(name);
      open.names.push_back(std::move(name));
    }
  }
  if (libraries_here || options.subfolders) SortListing(open.names);
  return open;
}

bool EqualsIgnoringCase(const Path::string_type& name, std::string_view word) {
  if (name.size() != word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    auto c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<decltype(c)>(c - 'A' + 'a');
    if (c != static_cast<decltype(c)>(word[i])) return false;
  }
  return true;
}

}  // namespace

bool IsSkippedFolder(const Path& name, bool at_top) {
  const Path::string_type& text = name.native();
  if (!text.empty() && text[0] == '.') return true;  // .git, .svn and other dot-folders
  if (EqualsIgnoringCase(text, "_backupfiles")) return true;
  return at_top && name == kErrorFolderName;
}

SourceListing ListSources(FileServices& files, const Path& folder, const ListingOptions& options) {
  SourceListing listing;
  std::vector<OpenFolder> stack;
  stack.push_back(ReadFolder(files, folder, {}, options, listing));
  while (!stack.empty()) {
    OpenFolder& top = stack.back();
    if (top.next == top.names.size()) {
      stack.pop_back();
      continue;
    }
    const Path& name = top.names[top.next++];
    Path relative = top.relative.empty() ? name : top.relative / name;
    if (top.folders.count(name) != 0) {
      // `top` may move when the stack grows: nothing of it is used after this.
      stack.push_back(ReadFolder(files, folder, relative, options, listing));
    } else {
      listing.paths.push_back(std::move(relative));
    }
  }
  return listing;
}

}  // namespace colvane
