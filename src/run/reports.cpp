// Report texts and their writing.
#include "run/reports.h"

#include <array>

#include "platform/path_text.h"

namespace colvane {

void BeginColumnBlock(RunState& state) {
  state.ExColsText += state.DataWindowName;
  state.ExColsText += "\r\n\t";
}

void AddColumnLine(RunState& state, std::string_view column) {
  state.ExColsText += column;
  state.ExColsText += "\r\n\t";
}

void EndColumnBlock(RunState& state) { state.ExColsText += "\r\n"; }

void AddProcessedLine(RunState& state) {
  state.ProcessedText += state.CurrentFile;
  state.ProcessedText += '\t';
  state.ProcessedText += state.DataWindowName;
  state.ProcessedText += "\r\n";
  ++state.FilesProcessed;
}

namespace {

std::string TimeText(const std::optional<WallTime>& time) {
  return time ? LocalTimeText(*time) : std::string();
}

// The lines of FilesProcessed.txt that follow the file lines.
std::array<std::string, 4> TotalLines(const RunState& state) {
  return {"Total Files processed: " + std::to_string(state.FilesProcessed),
          "Start Time: " + TimeText(state.StartTime), "End Time: " + TimeText(state.EndTime),
          "Total Seconds: " + std::to_string(state.SecondsElapsed)};
}

// The lines of FilesProcessed.txt; each is written with WriteReportLine. The
// file lines are ProcessedText itself, not a copy: at the end of a large run
// it is one of the largest blocks in memory.
std::array<std::string_view, 5> FilesProcessedLines(const RunState& state,
                                                    const std::array<std::string, 4>& totals) {
  return {state.ProcessedText, totals[0], totals[1], totals[2], totals[3]};
}

// A hidden name beside the report that a later listing never takes for a source.
Path TemporaryName(const Path& folder, std::string_view report) {
  std::string name(1, '.');
  name.append(report).append(".colvane-tmp");
  return folder / name;
}

template <typename Lines>
FileStatus WriteLines(FileServices& files, const Path& path, const Lines& lines) {
  FileStatus status;
  auto report = files.OpenReportFile(path, status);
  if (report == nullptr) return status;
  for (const auto& line : lines) {
    status = report->WriteReportLine(line);
    if (!status.ok()) return status;
  }
  return report->CloseReportFile();
}

ReportsResult Failure(const Path& report, const FileStatus& status) {
  return {false, "Could not write " + NameText(report) + ": " + status.error};
}

}  // namespace

std::string FilesProcessedText(const RunState& state) {
  const std::array<std::string, 4> totals = TotalLines(state);
  std::string text;
  for (std::string_view line : FilesProcessedLines(state, totals)) {
    text += line;
    text += "\r\n";
  }
  return text;
}

ReportsResult WriteReports(const RunState& state, FileServices& files, const Path& folder) {
  const Path ex_cols = folder / kExColsName;
  const Path processed = folder / kFilesProcessedName;
  const Path ex_cols_temp = TemporaryName(folder, kExColsName);
  const Path processed_temp = TemporaryName(folder, kFilesProcessedName);
  auto remove_temporaries = [&] {
    files.RemoveFile(ex_cols_temp);
    files.RemoveFile(processed_temp);
  };

  std::array<std::string_view, 1> ex_cols_lines{state.ExColsText};
  if (FileStatus status = WriteLines(files, ex_cols_temp, ex_cols_lines); !status.ok()) {
    remove_temporaries();
    return Failure(ex_cols, status);
  }
  const std::array<std::string, 4> totals = TotalLines(state);
  if (FileStatus status = WriteLines(files, processed_temp, FilesProcessedLines(state, totals));
      !status.ok()) {
    remove_temporaries();
    return Failure(processed, status);
  }
  if (FileStatus status = files.RenameFile(ex_cols_temp, ex_cols); !status.ok()) {
    remove_temporaries();
    return Failure(ex_cols, status);
  }
  if (FileStatus status = files.RenameFile(processed_temp, processed); !status.ok()) {
    remove_temporaries();
    return Failure(processed, status);
  }
  return {};
}

}  // namespace colvane
