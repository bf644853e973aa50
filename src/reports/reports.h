// The texts of ex_cols.txt and FilesProcessed.txt, built piece by piece as a
// run goes through its sources. Pure: nothing here touches a disk.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_events.h"

namespace colvane {

inline constexpr std::string_view kExColsName = "ex_cols.txt";
inline constexpr std::string_view kFilesProcessedName = "FilesProcessed.txt";

// What a run has put together for the two reports so far.
struct ReportTexts {
  std::string ex_cols;    // everything ex_cols.txt will hold, less its final line end
  std::string processed;  // the file lines of FilesProcessed.txt
  // The true number of listed files: no 16-bit limit, so a large folder is
  // never reported with a wrapped total.
  std::int64_t files_processed = 0;
};

// Appends `text` as one field of a report line: TAB, CR and LF become "?", so
// that no name, however it was made, adds a field or a line to a report.
void AppendField(std::string& report, std::string_view text);

// The DataWindow's name on a line of its own, then a TAB and a column name on
// each following line, then a line that holds the TAB alone.
void AppendColumnBlock(std::string& ex_cols, std::string_view datawindow,
                       const std::vector<std::string_view>& columns);

// The file, a TAB and the DataWindow's name, CR LF.
void AppendProcessedLine(std::string& processed, std::string_view file,
                         std::string_view datawindow);

// Both of the above for one listed source, counted.
void AddListedSource(ReportTexts& reports, std::string_view file, std::string_view datawindow,
                     const std::vector<std::string_view>& columns);

// The lines of FilesProcessed.txt that follow the file lines.
std::array<std::string, 4> TotalLines(std::int64_t files_processed, const RunTimes& times);

// The full text of FilesProcessed.txt, as the writer writes it.
std::string FilesProcessedText(const ReportTexts& reports, const RunTimes& times);

}  // namespace colvane
