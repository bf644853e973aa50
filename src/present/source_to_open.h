// Which file a double-click on a grid row opens: the export itself, or for a
// DataWindow of a library, its export written into a temporary folder.
#pragma once

#include <string_view>

#include "platform/file_services.h"

namespace colvane {

// `file` is a row's file field (its name in the reports, below the run's
// `folder`). A file that exists is opened where it is; a name below a .pbl
// library (app.pbl/d_emp.srd) is exported, as the IDE would export it, into
// `temporary` (which exists) and that copy is opened. `open` is set when the
// status is ok.
FileStatus SourceToOpen(FileServices& files, const Path& folder, std::string_view file,
                        const Path& temporary, Path& open);

}  // namespace colvane
