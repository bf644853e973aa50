// Listing the libraries of projects, and their shared DataWindow names.
#include "run/project_sources.h"

#include <algorithm>
#include <set>

#include "platform/path_text.h"
#include "run/library_sources.h"

namespace colvane {

// Each library is looked up under `folder`, but the paths listed stay relative to it. A library
// folder gives its exports, a library file gives itself, and anything else is warned of and added
// to `missing`, which is counted up and not reset here.
SourceListing ListProjectSources(FileServices& files, const Path& folder,
                                 const std::vector<ProjectLibraries>& projects, bool other_exports,
                                 const WarnOf& warn, std::int64_t& missing) {
  SourceListing listing;
  std::set<Path> taken;
  for (const ProjectLibraries& project : projects) {
    for (const Path& library : project.libraries) {
      // A library shared by several projects is listed once, under the first that names it. If it
      // is missing, there is one warning, with that first project's name.
      if (!taken.insert(library).second) continue;
      const Path where = folder / library;
      if (files.CheckFolder(where).ok()) {
        // The empty ending lists every name, which the filters below then cut down to exports, the
        // unexamined names included.
        Listing exports = files.ListMatchingNames(where, other_exports ? "" : ".srd");
        if (other_exports) {
          std::erase_if(exports.names, [](const Path& name) { return !IsExportName(name); });
          std::erase_if(exports.unexamined,
                        [](const UnexaminedName& name) { return !IsExportName(name.name); });
        }
        // A problem does not end the listing: the names that were found are still taken.
        if (!exports.status.ok()) listing.problems.push_back({where, exports.status.error});
        for (const Path& name : exports.names) listing.paths.push_back(library / name);
        for (UnexaminedName& unexamined : exports.unexamined) {
          unexamined.name = library / unexamined.name;
          listing.unexamined.push_back(std::move(unexamined));
        }
      } else if (files.IsFile(where)) {
        listing.paths.push_back(library);
      } else {
        RunWarning warning{WarningKind::LibraryMissing, where};
        warning.project = project.name;
        warn(warning);
        ++missing;
      }
    }
  }
  return listing;
}

// Turns the projects round, from a library to its pairs of project and rank, so that Take finds
// with one lookup every project a source belongs to.
ProjectDuplicates::ProjectDuplicates(const std::vector<ProjectLibraries>& projects)
    : projects_(projects), seen_(projects.size()) {
  for (size_t p = 0; p < projects.size(); ++p) {
    for (size_t rank = 0; rank < projects[p].libraries.size(); ++rank) {
      std::vector<std::pair<size_t, size_t>>& named = named_by_[projects[p].libraries[rank]];
      // A library that a project names twice is searched where it is first named.
      if (named.empty() || named.back().first != p) named.push_back({p, rank});
    }
  }
}

void ProjectDuplicates::Take(const Path& name, const SourceAnalysis& analysis) {
  if (analysis.outcome == SourceOutcome::NotTable) return;
  // A library file's entries and a library folder's exports both lie directly in their library.
  const auto library = named_by_.find(name.parent_path());
  if (library == named_by_.end()) return;
  for (const auto& [project, rank] : library->second) {
    std::map<std::string, std::vector<Seen>, std::less<>>& seen = seen_[project];
    auto places = seen.find(analysis.datawindow_name);
    if (places == seen.end())
      places = seen.emplace(analysis.datawindow_name, std::vector<Seen>{}).first;
    // A library named by two projects records the source in both, each with its own rank.
    places->second.push_back({rank, name});
  }
}

void ProjectDuplicates::Warn(const WarnOf& warn) const {
  // By name, then by the places in search order: the projects that share both.
  std::map<std::pair<std::string_view, std::vector<Path>>, std::vector<std::string>> shared;
  for (size_t project = 0; project < seen_.size(); ++project) {
    for (const auto& [datawindow, seen] : seen_[project]) {
      if (seen.size() < 2) continue;
      // Sources were recorded in the order they were taken, not the search order. The sort is
      // stable, so places of equal rank keep that order.
      std::vector<Seen> ranked = seen;
      std::stable_sort(ranked.begin(), ranked.end(),
                       [](const Seen& a, const Seen& b) { return a.rank < b.rank; });
      std::vector<Path> places;
      for (const Seen& place : ranked) places.push_back(place.place);
      // If projects A and B both find d_x in one.pbl and then two.pbl, they share one warning. A
      // project that searches two.pbl first has another key and gets its own.
      shared[{datawindow, std::move(places)}].push_back(projects_[project].name);
    }
  }
  for (const auto& [name_places, projects] : shared) {
    // The first place is the one found first in search order. It exists because each key was made
    // from at least two places.
    RunWarning warning{WarningKind::ProjectDuplicate, name_places.second.front()};
    warning.datawindow = name_places.first;
    warning.places = name_places.second;
    warning.projects = projects;
    warn(warning);
  }
}

}  // namespace colvane
