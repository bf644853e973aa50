// Report texts.
#include "reports/reports.h"

namespace colvane {

void AppendField(std::string& report, std::string_view text) {
  const size_t start = report.size();
  report += text;
  // A plain loop: find_first_of would search the three characters anew for
  // every byte, and this runs over every name of a run.
  for (size_t at = start; at < report.size(); ++at) {
    const char c = report[at];
    if (c == '\t' || c == '\r' || c == '\n') report[at] = '?';
  }
}

// Each name is followed by a line end and the tab of the next line, so a block closes with a line
// holding only a tab. "d_b" with "code" gives "d_b\r\n\tcode\r\n\t\r\n".
void AppendColumnBlock(std::string& ex_cols, std::string_view datawindow,
                       const std::vector<std::string_view>& columns) {
  AppendField(ex_cols, datawindow);
  ex_cols += "\r\n\t";
  for (std::string_view column : columns) {
    AppendField(ex_cols, column);
    ex_cols += "\r\n\t";
  }
  ex_cols += "\r\n";
}

void AppendProcessedLine(std::string& processed, std::string_view file,
                         std::string_view datawindow) {
  AppendField(processed, file);
  processed += '\t';
  AppendField(processed, datawindow);
  processed += "\r\n";
}

// Sources are to be added through here, so that the count in the totals equals the number of file
// lines.
void AddListedSource(ReportTexts& reports, std::string_view file, std::string_view datawindow,
                     const std::vector<std::string_view>& columns) {
  AppendColumnBlock(reports.ex_cols, datawindow, columns);
  AppendProcessedLine(reports.processed, file, datawindow);
  ++reports.files_processed;
}

namespace {

std::string TimeText(const std::optional<WallTime>& time) {
  return time ? LocalTimeText(*time) : std::string();
}

}  // namespace

// The lines carry no line ends; whoever writes them adds those. StageReports takes all four by
// index, so their number and order matter there too.
std::array<std::string, 4> TotalLines(std::int64_t files_processed, const RunTimes& times) {
  return {"Total Files processed: " + std::to_string(files_processed),
          "Start Time: " + TimeText(times.start), "End Time: " + TimeText(times.end),
          "Total Seconds: " + std::to_string(times.seconds)};
}

std::string FilesProcessedText(const ReportTexts& reports, const RunTimes& times) {
  std::string text = reports.processed;
  // The file lines already end in CR LF, so this makes the blank line before the totals.
  text += "\r\n";
  for (const std::string& line : TotalLines(reports.files_processed, times)) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace colvane
