// The sources of a run over PowerBuilder projects: each library once, and the
// DataWindow names that two libraries of one project share.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "analysis/source_analysis.h"
#include "run/run_events.h"
#include "run/run_options.h"
#include "run/source_listing.h"

namespace colvane {

// Where a listing or a project's names tell a warning.
using WarnOf = std::function<void(const RunWarning&)>;

// The projects' libraries in the order they are first named: a library file
// is one source, a library folder gives its .srd files (with `other_exports`
// every export, as ListSources does). A library that does
// not exist is warned about (naming the first project that names it) and
// counted in `missing`; one that cannot be listed is a listing problem.
SourceListing ListProjectSources(FileServices& files, const Path& folder,
                                 const std::vector<ProjectLibraries>& projects, bool other_exports,
                                 const WarnOf& warn, std::int64_t& missing);

// Where each project has seen each DataWindow name.
class ProjectDuplicates {
 public:
  explicit ProjectDuplicates(const std::vector<ProjectLibraries>& projects);

  // Notes where `name` (a source of the run, in its library) puts its
  // DataWindow for each project whose libraries hold it.
  void Take(const Path& name, const SourceAnalysis& analysis);
  // Once every source is taken: one warning for each name that a project has
  // in more than one library, naming them in the project's search order, the
  // one it uses first. Projects that see the same places in the same order
  // share one warning.
  void Warn(const WarnOf& warn) const;

 private:
  struct Seen {
    size_t rank;  // of its library in the project's search order
    Path place;
  };
  const std::vector<ProjectLibraries>& projects_;
  // For each library, the projects that name it and its rank in each.
  std::map<Path, std::vector<std::pair<size_t, size_t>>> named_by_;
  std::vector<std::map<std::string, std::vector<Seen>, std::less<>>> seen_;  // per project
};

}  // namespace colvane
