// Writing the two reports into the run's folder at the end of a run, so that
// a failure at any step leaves the earlier reports whole.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_services.h"
#include "run/reports.h"

namespace colvane {

struct ReportsResult {
  bool ok = true;
  std::string message;   // on failure: the report and the system's reason
  bool stopped = false;  // a stop was asked for before the reports were put in place
};

// Reports a run writes beside these (the column details), put in place with
// them: `ready` makes them complete and durable before the first rename,
// `commit` renames them right after the last. Each gives the message on failure.
struct OtherReports {
  std::function<bool(std::string& message)> ready;
  std::function<bool(std::string& message)> commit;
};

// Writes both reports into `folder`. Each is written in full and flushed to
// the disk in a temporary file of its own (unique, created new, hidden);
// only when both are complete are they renamed over the old ones, ex_cols.txt
// first. The earlier ex_cols.txt keeps a second name until FilesProcessed.txt
// is in place, so that a failure of the second rename puts it back: the
// earlier reports stay as they were. `stop_requested` is asked before each
// step up to the first rename; a stop leaves the earlier reports too. No
// temporary outlives the call.
//
// `more` are further reports of the run (ex_uses.csv, ex_unused.txt), each
// its whole text: written and put in place with the two, after them, under
// the same rule, so that all of them or none are this run's. From the first
// rename to the last, `others` included, the folder's lock is held: runs side
// by side on one folder leave the reports of one of them, never some of each.
struct MoreReport {
  std::string_view name;
  std::string_view text;  // every line ends in CR LF
};
ReportsResult WriteReports(FileServices& files, const Path& folder, const ReportTexts& reports,
                           const RunTimes& times, const std::function<bool()>& stop_requested = {},
                           const std::vector<MoreReport>& more = {},
                           const OtherReports& others = {});

}  // namespace colvane
