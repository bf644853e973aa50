// A search of a folder's DataWindows that writes nothing: each one's details,
// in the order a run takes them, for "which DataWindows use this column?".
#pragma once

#include <functional>
#include <string_view>

#include "analysis/column_details.h"
#include "run/run_options.h"
#include "run/run_services.h"

namespace colvane {

using TakeDataWindow = std::function<void(std::string_view file, std::string_view datawindow,
                                          const DataWindowText& details)>;

// Lists and reads the sources as a run would (subfolders and libraries as the
// options say), and hands every DataWindow whose columns are listed to `take`.
// Sources that cannot be read are warned about; no report, no copy and no
// completion message. False, after an error message, when the folder is refused.
bool SearchDataWindows(const RunOptions& options, RunServices services, const TakeDataWindow& take);

}  // namespace colvane
