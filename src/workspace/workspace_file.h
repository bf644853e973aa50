// PowerBuilder 2025 solutions (.pbsln) and projects (.pbproj) read as the
// projects of a run: each project's libraries in its search order.
#pragma once

#include <string>
#include <vector>

#include "platform/file_services.h"
#include "run/run_options.h"
#include "workspace/workspace_name.h"

namespace colvane {

struct Workspace {
  Path folder;  // the file's folder, where the reports go
  // In the solution's order (one for a project file); libraries relative to
  // `folder` (those outside it start with ".."), or absolute as the file gave them.
  std::vector<ProjectLibraries> projects;
  // Why there are none, as a message naming the file; ok when it was read.
  FileStatus status;
};

// Reads the solution or project `file`, and a solution's project files, which
// it names relative to its own folder. `project`, when not empty, picks the
// project of that name (the project file's name without ".pbproj", letter case
// ignored). A file that is no well-formed XML is an error naming it and the line.
Workspace ReadWorkspace(FileServices& files, const Path& file, const std::string& project);

}  // namespace colvane
