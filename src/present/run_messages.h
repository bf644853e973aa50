// The words a run's events become for people, the same in the terminal and
// in both windows: messages, warnings, the lines of the files box, the summary.
#pragma once

#include <string>

#include "run/run_events.h"

namespace colvane {

inline constexpr const char* kNoFolderMessage =
    "Type or choose the folder that holds the .srd files";
inline constexpr const char* kNoSourceFilesMessage =
    "There are no .srd files in the specified folder";
inline constexpr const char* kCompleteMessage =
    "Extraction process complete. Verify ex_cols.txt file in the folder";
inline constexpr const char* kCompleteTitle = "Complete";
// A run that ran out of memory, wherever: it ends as a failed one, its
// temporaries removed and the earlier reports as they were.
inline constexpr const char* kOutOfMemoryMessage = "Could not finish the run: not enough memory";

// Why a run was refused or its reports were not put in place.
std::string ErrorMessage(const RunError& error);

std::string WarningMessage(const RunWarning& warning);

// Whether the warning is of a DataWindow name in more than one place, of which
// a terminal shows only the first few.
inline bool IsDuplicateWarning(const RunWarning& warning) {
  return warning.kind == WarningKind::DuplicateName ||
         warning.kind == WarningKind::ProjectDuplicate;
}

// The line that stands for the `count` warnings of names in more than one
// place that were not shown.
std::string MoreDuplicatesMessage(std::int64_t count);

// The warning that comes with a source (it could not be read, or not copied);
// empty when there is none.
std::string SourceWarning(const SourceEvent& source);

// The source and what became of it, as the window's files box lists it:
// "d_emp.srd: 3 columns listed".
std::string SourceLine(const SourceEvent& source);

// The files box's line for a listed name that could not be examined.
std::string NotExaminedLine(const RunWarning& warning);

// The line of counts that follows the completion message, such as
// "5 files read: 3 listed, 1 failed and copied to Error_files, 1 not a table DataWindow";
// with uses, such as "9 files read: 3 listed, 6 other exports; 1 DataWindow unused".
std::string SummaryLine(const RunTotals& totals);

// The completion message with its line of counts.
std::string CompletionMessage(const RunTotals& totals);

}  // namespace colvane
