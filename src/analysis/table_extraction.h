// The column names of a KindTable file, read from its table block into both
// reports; a file whose block cannot be cut out is given up and copied.
#pragma once

#include <string_view>
#include <vector>

#include "analysis/source_text.h"
#include "run/run_services.h"
#include "run/run_state.h"

namespace colvane {

// The names of the column entries of the body's table block, in their order,
// as views into `body`. False when the body has no table block that can be cut
// out (the file has failed); `names` is then empty.
bool FindTableColumns(std::string_view body, std::vector<std::string_view>& names);

// Appends the file's block and line to the reports, or hands a failed file to
// CopyFailedFile. `folder` and `file_name` locate the source for CopyFailedFile; the text
// itself is `source`, read once by the driver.
void ExtractTableColumns(RunState& state, RunServices services, const Path& folder,
                         const Path& file_name, const SourceText& source);

}  // namespace colvane
