// The listing of a run's sources, a walk of the folder tree without recursion.
// The folders of a tree are read side by side first, each into a record of
// its own; the walk then visits the records in listing order, so that the
// paths, problems and unexamined names come out as one thread would give them.
#include "run/source_listing.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "run/failed_copies.h"
#include "run/library_sources.h"

namespace colvane {
namespace {

// One folder's entries in listing order, and how far the walk has gone in it.
struct OpenFolder {
  Path relative;
  std::vector<Path> names;
  std::set<Path> folders;  // the names that are subfolders
  size_t next = 0;
};

// A folder as it was read: its entries, what went wrong reading it, and the
// records of its subfolders by name.
struct ReadRecord {
  OpenFolder open;
  SourceListing found;  // only its problems and unexamined names
  std::map<Path, size_t> children;
};

void AddListing(Listing listing, const Path& folder, const Path& relative, std::vector<Path>& names,
                SourceListing& sources) {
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
  const bool libraries_here = options.libraries && (relative.empty() || options.subfolders);
  // A library kept as a folder of exports (NAME.pbl/) is entered as a library
  // file is read, also where the walk does not go below the run folder.
  const bool library_folders_only = libraries_here && !options.subfolders;
  // One read of the folder for every kind, its subfolders and, at the top,
  // the temporaries that runs killed earlier left there.
  FolderQuery query;
  if (options.other_exports) {
    query.extensions = {""};
  } else {
    query.extensions = {".srd"};
    if (libraries_here) query.extensions.push_back(".pbl");
  }
  query.subfolders = options.subfolders || library_folders_only;
  query.temporaries = relative.empty();
  Listing listing = files.ListFolder(folder, query);
  if (options.other_exports) {
    auto unwanted = [libraries_here](const Path& name) {
      return !IsExportName(name) && !(libraries_here && IsLibraryPath(name));
    };
    std::erase_if(listing.names, unwanted);
    std::erase_if(listing.unexamined,
                  [&unwanted](const UnexaminedName& name) { return unwanted(name.name); });
  }
  if (relative.empty()) {
    sources.temporaries = std::move(listing.temporaries);
    sources.temporaries_listed = listing.temporaries_listed;
  }
  std::vector<Path> subfolders = std::move(listing.subfolders);
  const FileStatus subfolders_status = std::move(listing.subfolders_status);
  AddListing(std::move(listing), folder, relative, open.names, sources);
  if (!subfolders_status.ok()) sources.problems.push_back({folder, subfolders_status.error});
  for (Path& name : subfolders) {
    if (IsSkippedFolder(name, relative.empty())) continue;
    if (library_folders_only && !IsLibraryPath(name)) continue;
    open.folders.insert(name);
    open.names.push_back(std::move(name));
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

bool IsExportName(const Path& name) {
  const Path::string_type& text = name.native();
  if (text.size() < 4) return false;
  const Path::string_type tail = text.substr(text.size() - 4);
  for (const char* kind : {".srd", ".srw", ".sru", ".srm", ".srf", ".srs", ".sra"}) {
    if (EqualsIgnoringCase(tail, kind)) return true;
  }
  return false;
}

bool IsSkippedFolder(const Path& name, bool at_top) {
  const Path::string_type& text = name.native();
  if (!text.empty() && text[0] == '.') return true;  // .git, .svn and other dot-folders
  if (EqualsIgnoringCase(text, "_backupfiles")) return true;
  return at_top && name == kErrorFolderName;
}

namespace {

// Reads every folder of the tree, `workers` at a time; record 0 is the top.
// A deque, so that a record stays where it is while others are added.
std::deque<ReadRecord> ReadTree(FileServices& files, const Path& root,
                                const ListingOptions& options) {
  std::deque<ReadRecord> records(1);
  std::mutex mutex;
  std::condition_variable queued;
  std::vector<size_t> waiting{0};  // records to read
  size_t reading = 0;              // records being read
  auto work = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      queued.wait(lock, [&] { return !waiting.empty() || reading == 0; });
      if (waiting.empty()) return;
      const size_t index = waiting.back();
      waiting.pop_back();
      ++reading;
      ReadRecord& record = records[index];
      const Path relative = record.open.relative;
      lock.unlock();
      record.open = ReadFolder(files, root, relative, options, record.found);
      lock.lock();
      for (const Path& name : record.open.folders) {
        record.children[name] = records.size();
        records.emplace_back().open.relative = relative.empty() ? name : relative / name;
        waiting.push_back(records.size() - 1);
      }
      --reading;
      queued.notify_all();
    }
  };
  std::vector<std::thread> threads;
  const int extra = options.subfolders ? options.workers - 1 : 0;
  for (int i = 0; i < extra; ++i) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no thread to spare: the ones started, and this one, do it all
    }
  }
  work();
  for (std::thread& thread : threads) thread.join();
  return records;
}

// The library that an export folder mirrors, as source control keeps a
// workspace: X/ws_objects/R/LIB.pbl.src holds the exports of X/R/LIB.pbl.
// Empty when `folder` is no such folder.
Path MirroredLibrary(const Path& folder) {
  const Path::string_type name = folder.filename().native();
  const Path::string_type src = Path(".src").native();
  if (name.size() <= src.size() || !name.ends_with(src)) return {};
  const Path library_name(name.substr(0, name.size() - src.size()));
  if (!IsLibraryPath(library_name)) return {};
  std::vector<Path> parts(folder.begin(), folder.end());
  parts.pop_back();
  const auto objects = std::find(parts.rbegin(), parts.rend(), Path("ws_objects"));
  if (objects == parts.rend()) return {};
  Path library;
  for (auto part = parts.begin(); part != parts.end(); ++part) {
    if (part != objects.base() - 1) library /= *part;
  }
  return library / library_name;
}

// Leaves out the files of every export folder whose library the listing
// holds, as a file or as a library folder.
void LeaveOutMirrors(SourceListing& listing) {
  std::set<Path> libraries;
  for (const Path& path : listing.paths) {
    if (IsLibraryPath(path)) libraries.insert(path);
    if (IsLibraryPath(path.parent_path())) libraries.insert(path.parent_path());
  }
  std::set<Path> mirrors;
  std::erase_if(listing.paths, [&](const Path& path) {
    const Path folder = path.parent_path();
    if (libraries.count(MirroredLibrary(folder)) == 0) return false;
    mirrors.insert(folder);
    return true;
  });
  listing.mirrors.assign(mirrors.begin(), mirrors.end());
}

void MoveInto(std::vector<ListingProblem>& to, std::vector<ListingProblem>& from) {
  for (ListingProblem& problem : from) to.push_back(std::move(problem));
}

void MoveInto(std::vector<UnexaminedName>& to, std::vector<UnexaminedName>& from) {
  for (UnexaminedName& unexamined : from) to.push_back(std::move(unexamined));
}

}  // namespace

SourceListing ListSources(FileServices& files, const Path& folder, const ListingOptions& options) {
  std::deque<ReadRecord> records = ReadTree(files, folder, options);
  SourceListing listing;
  // Each folder's problems in the order the walk enters it.
  auto enter = [&listing](ReadRecord& record) {
    MoveInto(listing.problems, record.found.problems);
    MoveInto(listing.unexamined, record.found.unexamined);
  };
  std::vector<ReadRecord*> stack{&records[0]};
  enter(records[0]);
  listing.temporaries = std::move(records[0].found.temporaries);
  listing.temporaries_listed = records[0].found.temporaries_listed;
  while (!stack.empty()) {
    ReadRecord& top = *stack.back();
    if (top.open.next == top.open.names.size()) {
      stack.pop_back();
      continue;
    }
    const Path& name = top.open.names[top.open.next++];
    if (const auto child = top.children.find(name); child != top.children.end()) {
      stack.push_back(&records[child->second]);
      enter(records[child->second]);
    } else {
      listing.paths.push_back(top.open.relative.empty() ? name : top.open.relative / name);
    }
  }
  if (options.libraries && options.subfolders) LeaveOutMirrors(listing);
  return listing;
}

}  // namespace colvane
