// The folder run driver: lists the sources, reads each through the file
// services, hands its text to the analysis, and does everything that has an
// order or a side effect (the view, the report texts, the copies) itself.
#include "run/folder_run.h"

#include <chrono>

#include "analysis/source_analysis.h"
#include "platform/path_text.h"
#include "run/failed_copies.h"
#include "run/report_writer.h"
#include "run/source_reading.h"

namespace colvane {
namespace {

std::string Plural(std::int64_t count, const char* one, const char* many) {
  return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// The run's clock: seconds on a clock that wall-clock changes cannot move.
struct RunClock {
  std::chrono::steady_clock::time_point mark = std::chrono::steady_clock::now();
  std::int64_t Seconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                            mark)
        .count();
  }
};

// What the run does with one listed source once it has been read and analysed.
struct SourceStep {
  const RunOptions& options;
  RunServices services;
  ErrorFolder& error_folder;
  ReportTexts& reports;
  RunTotals& totals;
};

// Counts the source's outcome, feeds the reports, copies a failed source, and
// tells the view what became of it.
void TakeAnalysis(SourceStep step, const Path& path, const std::string& report_name,
                  const SourceAnalysis& analysis) {
  RunTotals& totals = step.totals;
  std::string line = MessageText(path.filename()) + ": ";
  switch (analysis.outcome) {
    case SourceOutcome::Listed: {
      ++totals.listed;
      const size_t block_start = step.reports.ex_cols.size();
      AddListedSource(step.reports, report_name, analysis.datawindow_name,
                      analysis.column_names);
      step.services.view.ShowColumnBlock(
          std::string_view(step.reports.ex_cols).substr(block_start));
      line += Plural(static_cast<std::int64_t>(analysis.column_names.size()), "column listed",
                     "columns listed");
      break;
    }
    case SourceOutcome::NotTable:
      ++totals.not_table;
      line += "not a table DataWindow";
      break;
    case SourceOutcome::NoTableBlock:
    case SourceOutcome::UnbalancedBlock: {
      ++totals.failed;
      line += analysis.outcome == SourceOutcome::NoTableBlock ? "failed: no table block"
                                                             : "failed: unbalanced table block";
      if (!step.options.copy_failed) break;
      const CopyResult copy =
          CopyFailedSource(step.services.files, step.error_folder, path, path.filename());
      if (copy.ok) {
        ++totals.copied;
        line += ", copied to Error_files";
      } else {
        step.services.view.ShowWarning("Could not copy " + MessageText(path) + " into " +
                                       MessageText(step.error_folder.path) + ": " + copy.reason);
      }
      break;
    }
  }
  step.services.view.ShowFileLine(line);
}

}  // namespace

RunResult StartRun(const RunOptions& options, RunServices services) {
  RunOptions trimmed = options;
  trimmed.folder = ResolveDriveRelative(TrimBlanks(options.folder));
  if (trimmed.folder.empty()) {
    services.view.ShowError(kNoFolderMessage);
    return {};
  }
  return ExtractFolder(trimmed, services);
}

RunResult ExtractFolder(const RunOptions& options, RunServices services) {
  RunResult result;
  result.times.start = std::chrono::system_clock::now();
  const Path& folder = options.folder;
  if (!services.files.FolderExists(folder)) {
    services.view.ShowError(services.files.IsFile(folder)
                                ? MessageText(folder) + " is a file, not a folder"
                                : " The folder " + MessageText(folder) + " does not exist");
    return result;
  }
  const RunClock clock;

  Listing listing = services.files.ListMatchingNames(folder, ".srd");
  if (!listing.status.ok()) {
    services.view.ShowWarning("Could not list every file of " + MessageText(folder) + ": " +
                              listing.status.error);
  }
  for (const UnexaminedName& unexamined : listing.unexamined) {
    services.view.ShowWarning("Could not examine " + MessageText(folder / unexamined.name) + ": " +
                              unexamined.reason);
    services.view.ShowFileLine(MessageText(unexamined.name) +
                               ": could not be examined: " + unexamined.reason);
  }
  if (listing.names.empty()) {
    services.view.ShowError(kNoSourceFilesMessage);
    return result;
  }
  services.view.ShowFilesListed(static_cast<std::int64_t>(listing.names.size()));

  ErrorFolder error_folder{folder / kErrorFolderName};
  ReportTexts reports;
  RunTotals& totals = result.totals;
  const SourceStep step{options, services, error_folder, reports, totals};
  SourceText source;         // one buffer, reused for every file
  SourceAnalysis analysis;   // the same
  for (const Path& name : listing.names) {
    if (services.view.StopRequested()) {
      result.outcome = RunOutcome::Stopped;
      return result;
    }
    ++totals.seen;
    const Path path = folder / name;
    const std::string report_name = NameText(name);

    const FileStatus read = ReadSource(services.files, path, source);
    if (read.ok()) AnalyseSource(report_name, source, analysis);

    services.view.ShowFileCount(totals.seen);
    result.times.seconds = clock.Seconds();
    services.view.ShowSeconds(result.times.seconds);
    services.view.RefreshView();

    if (read.ok()) {
      TakeAnalysis(step, path, report_name, analysis);
    } else {
      // A file read half-way gives nothing to analyse.
      ++totals.unreadable;
      services.view.ShowWarning("Could not read " + MessageText(path) + ": " + read.error);
      services.view.ShowFileLine(MessageText(name) + ": could not be read: " + read.error);
    }
  }
  result.times.end = std::chrono::system_clock::now();

  ReportsResult written = WriteReports(services.files, folder, reports, result.times);
  if (!written.ok) {
    services.view.ShowError(written.message);
    result.outcome = RunOutcome::ReportsFailed;
    return result;
  }
  result.outcome = RunOutcome::Completed;
  services.view.ShowInfo(std::string(kCompleteMessage) + '\n' + SummaryLine(totals),
                         kCompleteTitle);
  return result;
}

std::string SummaryLine(const RunTotals& totals) {
  std::string line = Plural(totals.seen, "file read: ", "files read: ");
  line += std::to_string(totals.listed) + " listed";
  if (totals.failed > 0) {
    line += ", " + std::to_string(totals.failed) + " failed";
    if (totals.copied == totals.failed) {
      line += " and copied to Error_files";
    } else if (totals.copied > 0) {
      line += " (" + std::to_string(totals.copied) + " copied to Error_files)";
    }
  }
  if (totals.not_table > 0) {
    line += ", " + std::to_string(totals.not_table) + " not a table DataWindow";
  }
  if (totals.unreadable > 0) {
    line += ", " + std::to_string(totals.unreadable) + " could not be read";
  }
  return line;
}

}  // namespace colvane
