// Report writing: both temporaries in full and on the disk, named for the
// run's commit.
#include "reports/report_writer.h"

#include <array>
#include <vector>

#include "platform/temporary_name.h"
#include "run/staged_commit.h"

namespace colvane {
namespace {

// A temporary being written: closed, then removed unless it is kept, when
// the scope is left by any path (an exception included).
struct WrittenTemporary {
  FileServices& files;
  const Path& path;
  std::unique_ptr<ReportFile> report;
  bool keep = false;
  ~WrittenTemporary() {
    report.reset();
    if (!keep) files.RemoveFile(path);
  }
};

template <typename Lines>
FileStatus WriteLines(FileServices& files, const Path& path, const Lines& lines) {
  FileStatus status;
  WrittenTemporary written{files, path, files.OpenReportFile(path, status)};
  if (written.report == nullptr) {
    written.keep = true;  // nothing was made
    return status;
  }
  for (const auto& line : lines) {
    status = written.report->WriteReportLine(line);
    if (!status.ok()) return status;
  }
  status = written.report->CloseReportFile();
  written.keep = status.ok();
  return status;
}

}  // namespace

std::optional<RunError> StageReports(FileServices& files, const Path& folder,
                                     const ReportTexts& reports, const RunTimes& times,
                                     std::vector<StagedFile>& staged) {
  const Path ex_cols = folder / kExColsName;
  const Path processed = folder / kFilesProcessedName;
  const StagedFile ex_cols_file{TemporaryPath(ex_cols), ex_cols};
  const StagedFile processed_file{TemporaryPath(processed), processed};

  const std::array<std::string_view, 1> ex_cols_lines{reports.ex_cols};
  if (FileStatus status = WriteLines(files, ex_cols_file.temporary, ex_cols_lines); !status.ok()) {
    return RunError{RunErrorKind::ReportNotWritten, ex_cols, status.error};
  }
  // The file lines are written from `processed` itself, not from a copy: at
  // the end of a large run it is one of the largest blocks in memory.
  const std::array<std::string, 4> totals = TotalLines(reports.files_processed, times);
  const std::array<std::string_view, 5> processed_lines{reports.processed, totals[0], totals[1],
                                                        totals[2], totals[3]};
  FileStatus status;
  try {
    status = WriteLines(files, processed_file.temporary, processed_lines);
  } catch (...) {
    files.RemoveFile(ex_cols_file.temporary);
    throw;
  }
  if (!status.ok()) {
    files.RemoveFile(ex_cols_file.temporary);
    return RunError{RunErrorKind::ReportNotWritten, processed, status.error};
  }
  staged.push_back(ex_cols_file);
  staged.push_back(processed_file);
  return std::nullopt;
}

std::optional<RunError> StageText(FileServices& files, const Path& destination,
                                  std::string_view text, std::vector<StagedFile>& staged) {
  // WriteReportLine ends the text's last line itself; an empty text stays empty.
  std::vector<std::string_view> lines;
  if (!text.empty())
    lines.push_back(text.substr(0, text.size() - (text.ends_with("\r\n") ? 2 : 0)));
  const StagedFile file{TemporaryPath(destination), destination};
  if (FileStatus status = WriteLines(files, file.temporary, lines); !status.ok()) {
    return RunError{RunErrorKind::ReportNotWritten, destination, status.error};
  }
  staged.push_back(file);
  return std::nullopt;
}

ReportsResult WriteReports(FileServices& files, const Path& folder, const ReportTexts& reports,
                           const RunTimes& times, const std::function<bool()>& stop_requested) {
  auto stopped = [&stop_requested] { return stop_requested && stop_requested(); };
  if (stopped()) return {std::nullopt, true};
  std::vector<StagedFile> staged;
  if (auto failed = StageReports(files, folder, reports, times, staged)) return {failed};
  if (stopped()) {
    DiscardStagedFiles(files, staged);
    return {std::nullopt, true};
  }
  return {CommitStagedFiles(files, folder, staged)};
}

}  // namespace colvane
