// Listing the libraries of projects, and their shared DataWindow names.
#include "run/project_sources.h"

#include <set>

#include "platform/path_text.h"
#include "run/library_sources.h"

namespace colvane {

SourceListing ListProjectSources(FileServices& files, const Path& folder,
                                 const std::vector<ProjectLibraries>& projects, bool other_exports,
                                 const WarnOf& warn, std::int64_t& missing) {
  SourceListing listing;
  std::set<Path> taken;
  for (const ProjectLibraries& project : projects) {
    for (const Path& library : project.libraries) {
      if (!taken.insert(library).second) continue;
      const Path where = folder / library;
      if (files.CheckFolder(where).ok()) {
        Listing exports = files.ListMatchingNames(where, other_exports ? "" : ".srd");
        if (other_exports) {
          std::erase_if(exports.names, [](const Path& name) { return !IsExportName(name); });
          std::erase_if(exports.unexamined,
                        [](const UnexaminedName& name) { return !IsExportName(name.name); });
        }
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

ProjectDuplicates::ProjectDuplicates(const std::vector<ProjectLibraries>& projects)
    : projects_(projects), seen_(projects.size()) {
  for (size_t p = 0; p < projects.size(); ++p) {
    for (size_t rank = 0; rank < projects[p].libraries.size(); ++rank) {
      named_by_[projects[p].libraries[rank]].push_back({p, rank});
    }
  }
}

void ProjectDuplicates::Take(const WarnOf& warn, const Path& name, const SourceAnalysis& analysis) {
  if (analysis.outcome == SourceOutcome::NotTable) return;
  // A library file's entries and a library folder's exports both lie directly in their library.
  const auto library = named_by_.find(name.parent_path());
  if (library == named_by_.end()) return;
  for (const auto& [project, rank] : library->second) {
    const auto [first, inserted] =
        seen_[project].try_emplace(std::string(analysis.datawindow_name), Seen{rank, name});
    if (inserted) continue;
    const Path& used = first->second.rank <= rank ? first->second.place : name;
    RunWarning warning{WarningKind::ProjectDuplicate, used};
    warning.datawindow = first->first;
    warning.first = first->second.place;
    warning.second = name;
    warning.project = projects_[project].name;
    warn(warning);
    if (rank < first->second.rank) first->second = Seen{rank, name};
  }
}

}  // namespace colvane
