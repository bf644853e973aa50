// Writing the two reports into the run's folder at the end of a run, so that
// a failure at any step leaves the earlier reports whole.
#pragma once

#include <string>

#include "platform/file_services.h"
#include "run/reports.h"

namespace colvane {

struct ReportsResult {
  bool ok = true;
  std::string message;  // on failure: the report and the system's reason
};

// Writes both reports into `folder`. Each is written in full to a hidden
// temporary file first; only when both are complete are they renamed over the
// old ones.
ReportsResult WriteReports(FileServices& files, const Path& folder, const ReportTexts& reports,
                           const RunTimes& times);

}  // namespace colvane
