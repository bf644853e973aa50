// One press of Start: one complete pass over a folder, from the folder check
// to the completion message.
#pragma once

#include <string>

#include "platform/file_services.h"
#include "run/run_services.h"
#include "run/run_state.h"

namespace colvane {

enum class RunOutcome {
  Completed,      // both reports written, completion announced
  Refused,        // missing folder, or no .srd file in it; nothing written
  ReportsFailed,  // the reports could not be written; the user was told why
};

inline constexpr const char* kNoSourceFilesMessage =
    "There are no .srd files in the specified folder";
inline constexpr const char* kCompleteMessage =
    "Extraction process complete. Verify ex_cols.txt file in the folder";
inline constexpr const char* kCompleteTitle = "Complete";

// The Start action: resets the accumulators, trims the folder text (blanks
// only) and runs the folder. `folder_text` is in the system's 8-bit encoding.
RunOutcome StartRun(RunState& state, RunServices services, const std::string& folder_text,
                    bool copy_option);

// The pass over one folder; StartRun has already reset the accumulators.
RunOutcome ExtractFolder(RunState& state, RunServices services, const std::string& folder,
                         bool copy_option);

}  // namespace colvane
