// The column names of a KindTable file, read from its table block into both
// reports; a file whose block cannot be cut out is given up and copied.
#pragma once

#include "analysis/source_text.h"
#include "run/run_services.h"
#include "run/run_state.h"

namespace colvane {

// `folder` and `file_name` locate the source for CopyFailedFile; the text
// itself is `source`, read once by the driver.
void ExtractTableColumns(RunState& state, RunServices services, const Path& folder,
                         const Path& file_name, const SourceText& source);

}  // namespace colvane
