// One press of Start: one complete pass over a folder, from the folder check
// to the completion message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "run/reports.h"
#include "run/run_options.h"
#include "run/run_services.h"

namespace colvane {

enum class RunOutcome {
  Completed,      // both reports written, completion announced
  Refused,        // no folder given, a missing folder, or no .srd file in it; nothing written
  ReportsFailed,  // the reports could not be written; the user was told why
  Stopped,        // the front end asked the run to stop; the earlier reports are as they were
};

inline constexpr const char* kNoFolderMessage =
    "Type or choose the folder that holds the .srd files";
inline constexpr const char* kNoSourceFilesMessage =
    "There are no .srd files in the specified folder";
// A run that ran out of memory, wherever: it ends as a failed one, its
// temporaries removed and the earlier reports as they were.
inline constexpr const char* kOutOfMemoryMessage = "Could not finish the run: not enough memory";
inline constexpr const char* kCompleteMessage =
    "Extraction process complete. Verify ex_cols.txt file in the folder";
inline constexpr const char* kCompleteTitle = "Complete";

// What became of the sources of a run.
struct RunTotals {
  std::int64_t seen = 0;        // taken from the listing
  std::int64_t listed = 0;      // columns listed in the reports
  std::int64_t failed = 0;      // no table block could be cut out
  std::int64_t copied = 0;      // failed and copied into Error_files
  std::int64_t not_table = 0;   // skipped: not a table DataWindow
  std::int64_t unreadable = 0;  // could not be read
  std::int64_t not_copied = 0;  // failed, and could not be copied into Error_files when asked
  std::int64_t unlisted = 0;    // folders whose files could not all be listed
  std::int64_t missing = 0;     // libraries that a project names and that do not exist
  std::int64_t exports = 0;     // other exports than DataWindows, read for their uses
  // With uses asked for: the run's DataWindows that nothing uses (ex_unused.txt).
  std::optional<std::int64_t> unused = std::nullopt;
};

struct RunResult {
  RunOutcome outcome = RunOutcome::Refused;
  RunTotals totals;
  RunTimes times;
};

// The Start action: removes the blanks around the folder, then runs it.
RunResult StartRun(const RunOptions& options, RunServices services);

// The pass over one folder, whose path has its blanks removed already.
RunResult ExtractFolder(const RunOptions& options, RunServices services);

// The line of counts that follows the completion message, such as
// "5 files read: 3 listed, 1 failed and copied to Error_files, 1 not a table DataWindow";
// with uses, such as "9 files read: 3 listed, 6 other exports; 1 DataWindow unused".
std::string SummaryLine(const RunTotals& totals);

}  // namespace colvane
