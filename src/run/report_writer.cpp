// Report writing: temporaries, then renames.
#include "run/report_writer.h"

#include <array>

#include "platform/path_text.h"

namespace colvane {
namespace {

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
  return {false, "Could not write " + MessageText(report) + ": " + status.error};
}

}  // namespace

ReportsResult WriteReports(FileServices& files, const Path& folder, const ReportTexts& reports,
                           const RunTimes& times) {
  const Path ex_cols = folder / kExColsName;
  const Path processed = folder / kFilesProcessedName;
  const Path ex_cols_temp = TemporaryName(folder, kExColsName);
  const Path processed_temp = TemporaryName(folder, kFilesProcessedName);
  auto remove_temporaries = [&] {
    files.RemoveFile(ex_cols_temp);
    files.RemoveFile(processed_temp);
  };

  const std::array<std::string_view, 1> ex_cols_lines{reports.ex_cols};
  if (FileStatus status = WriteLines(files, ex_cols_temp, ex_cols_lines); !status.ok()) {
    remove_temporaries();
    return Failure(ex_cols, status);
  }
  // The file lines are written from `processed` itself, not from a copy: at
  // the end of a large run it is one of the largest blocks in memory.
  const std::array<std::string, 4> totals = TotalLines(reports.files_processed, times);
  const std::array<std::string_view, 5> processed_lines{reports.processed, totals[0], totals[1],
                                                        totals[2], totals[3]};
  if (FileStatus status = WriteLines(files, processed_temp, processed_lines); !status.ok()) {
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
