// Which paths name a PowerBuilder solution or project, told by the name alone,
// so that every build can tell them from a folder, also one that cannot read them.
#pragma once

#include "platform/file_services.h"

namespace colvane {

// Whether `path` names a solution or a project: its name ends in ".pbsln" or
// ".pbproj", in any letter case.
bool IsWorkspaceFile(const Path& path);

}  // namespace colvane
