// A search of a folder's DataWindows that writes nothing: each one's details,
// in the order a run takes them, for "which DataWindows use this column?",
// or the uses of every export, for "which objects use this DataWindow?".
#pragma once

#include <functional>
#include <string_view>

#include "analysis/column_details.h"
#include "run/run_options.h"
#include "run/run_services.h"
#include "run/uses_report.h"

namespace colvane {

using TakeDataWindow = std::function<void(std::string_view file, std::string_view datawindow,
                                          const DataWindowText& details)>;

// Lists and reads the sources as a run would (subfolders and libraries as the
// options say), and hands every DataWindow whose columns are listed to `take`.
// Sources that cannot be read are warned about; no report, no copy and no
// completion message. False, after an error message, when the folder is refused.
bool SearchDataWindows(const RunOptions& options, RunServices services, const TakeDataWindow& take);

// The same walk over every export a run with uses reads, into `report`, as
// the run gathers ex_uses.csv.
bool SearchUses(const RunOptions& options, RunServices services, UsesReport& report);

}  // namespace colvane
