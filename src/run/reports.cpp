// Report texts.
#include "run/reports.h"

namespace colvane {

// Each line end is followed by the next line's TAB, so a block closes with a line holding only a
// TAB. Columns id and name under d_a give d_a, TAB id, TAB name, TAB.
void AppendColumnBlock(std::string& ex_cols, std::string_view datawindow,
                       const std::vector<std::string_view>& columns) {
  ex_cols += datawindow;
  ex_cols += "\r\n\t";
  for (std::string_view column : columns) {
    ex_cols += column;
    ex_cols += "\r\n\t";
  }
  ex_cols += "\r\n";
}

void AppendProcessedLine(std::string& processed, std::string_view file,
                         std::string_view datawindow) {
  processed += file;
  processed += '\t';
  processed += datawindow;
  processed += "\r\n";
}

// Keeps both texts and the count in step: one block, one line, one more file.
void AddListedSource(ReportTexts& reports, std::string_view file, std::string_view datawindow,
                     const std::vector<std::string_view>& columns) {
  AppendColumnBlock(reports.ex_cols, datawindow, columns);
  AppendProcessedLine(reports.processed, file, datawindow);
  ++reports.files_processed;
}

namespace {

// A time that was not set gives an empty text, so its label still gets a line.
std::string TimeText(const std::optional<WallTime>& time) {
  return time ? LocalTimeText(*time) : std::string();
}

}  // namespace

// The lines carry no line ends; whoever writes them adds those.
std::array<std::string, 4> TotalLines(std::int64_t files_processed, const RunTimes& times) {
  return {"Total Files processed: " + std::to_string(files_processed),
          "Start Time: " + TimeText(times.start), "End Time: " + TimeText(times.end),
          "Total Seconds: " + std::to_string(times.seconds)};
}

// The CR LF after `processed` makes the empty line before the totals. WriteReports must produce
// the same bytes.
std::string FilesProcessedText(const ReportTexts& reports, const RunTimes& times) {
  std::string text = reports.processed;
  text += "\r\n";
  for (const std::string& line : TotalLines(reports.files_processed, times)) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace colvane
