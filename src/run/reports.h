// The two report texts, built in RunState while a run goes through its files,
// and their writing into ex_cols.txt and FilesProcessed.txt at the end.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_services.h"
#include "run/run_state.h"

namespace colvane {

inline constexpr std::string_view kExColsName = "ex_cols.txt";
inline constexpr std::string_view kFilesProcessedName = "FilesProcessed.txt";

// DataWindowName, CR LF, TAB.
void BeginColumnBlock(RunState& state);
// The column name, CR LF, TAB.
void AddColumnLine(RunState& state, std::string_view column);
// CR LF: closes the line that holds the TAB alone.
void EndColumnBlock(RunState& state);
// CurrentFile, TAB, DataWindowName, CR LF; counts the file in FilesProcessed.
void AddProcessedLine(RunState& state);

// The full text of FilesProcessed.txt, as WriteReportLine calls would write it.
std::string FilesProcessedText(const RunState& state);

// Writes both reports into `folder`. Each is written in full to a hidden
// temporary file first; only when both are complete are they renamed over the
// old ones, so a failure leaves the earlier reports whole. On failure the
// message names the report and the system's reason.
struct ReportsResult {
  bool ok = true;
  std::string message;
};
ReportsResult WriteReports(const RunState& state, FileServices& files, const Path& folder);

}  // namespace colvane
