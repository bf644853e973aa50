// Writing ex_cols.txt and FilesProcessed.txt into the run's folder at the end
// of a run, so that a failure at any step leaves the earlier reports whole.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/file_services.h"
#include "reports/reports.h"
#include "run/run_sink.h"

namespace colvane {

// Writes both reports in full, each flushed to the disk in a temporary file
// of its own (unique, created new, hidden) beside it, and names them in
// `staged`, ex_cols.txt first. On failure the error names the report and the
// reason, and neither temporary is left.
std::optional<RunError> StageReports(FileServices& files, const Path& folder,
                                     const ReportTexts& reports, const RunTimes& times,
                                     std::vector<StagedFile>& staged);

// Writes `text`, whose every line ends in CR LF, in full to a temporary
// beside `destination`, on the disk, and names it in `staged`.
std::optional<RunError> StageText(FileServices& files, const Path& destination,
                                  std::string_view text, std::vector<StagedFile>& staged);

struct ReportsResult {
  std::optional<RunError> error;
  bool stopped = false;  // a stop was asked for before the reports were put in place
  bool ok() const { return !error && !stopped; }
};

// Both reports staged and put in place together (CommitStagedFiles), as a run
// without other reports does. `stop_requested` is asked before each step up
// to the renames; a stop leaves the earlier reports and no temporary.
ReportsResult WriteReports(FileServices& files, const Path& folder, const ReportTexts& reports,
                           const RunTimes& times, const std::function<bool()>& stop_requested = {});

}  // namespace colvane
