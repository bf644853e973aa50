// The folder run driver.
#include "run/folder_run.h"

#include <chrono>

#include "analysis/classifier.h"
#include "analysis/source_text.h"
#include "analysis/table_extraction.h"
#include "analysis/text_primitives.h"
#include "platform/path_text.h"
#include "run/reports.h"

namespace colvane {

RunOutcome StartRun(RunState& state, RunServices services, const std::string& folder_text,
                    bool copy_option) {
  state.ExColsText.clear();
  state.ProcessedText.clear();
  state.FilesProcessed = 0;
  const std::string folder(TrimSpaces(folder_text));
  state.SecondsElapsed = 0;
  state.StartTime = std::chrono::system_clock::now();
  return ExtractFolder(state, services, folder, copy_option);
}

RunOutcome ExtractFolder(RunState& state, RunServices services, const std::string& folder,
                         bool copy_option) {
  const Path folder_path = PathFromText(folder);
  if (!services.files.FolderExists(folder_path)) {
    services.view.ShowError(" The folder " + folder + " does not exist");
    return RunOutcome::Refused;
  }
  state.ErrorFolder = folder_path / "Error_files";
  state.ErrorFolderMade = false;
  state.CopyFailed = copy_option;

  // The run's clock mark; seconds are measured on a clock that wall-clock
  // changes cannot move.
  const auto clock_mark = std::chrono::steady_clock::now();

  Listing listing = services.files.ListMatchingNames(folder_path, ".srd");
  if (!listing.status.ok()) {
    services.view.ShowWarning("Could not list every file of " + folder + ": " +
                              listing.status.error);
  }
  if (listing.names.empty()) {
    state.CurrentFile.clear();
    services.view.ShowError(kNoSourceFilesMessage);
    return RunOutcome::Refused;
  }
  services.view.ShowFilesListed(static_cast<std::int64_t>(listing.names.size()));

  SourceText source;  // one buffer, reused for every file
  std::int64_t files_seen = 0;
  for (const Path& name : listing.names) {
    state.CurrentFile = NameText(name);
    ++files_seen;
    state.RetrievePos = 0;

    const Path path = folder_path / name;
    FileStatus read = ReadSourceText(services.files, path, source);
    if (!read.ok()) {
      services.view.ShowWarning("Could not read " + NameText(path) + ": " + read.error);
    }
    state.SourceKind = ClassifySource(state, source);

    services.view.ShowFileCount(files_seen);
    state.SecondsElapsed = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::steady_clock::now() - clock_mark)
                               .count();
    services.view.ShowSeconds(state.SecondsElapsed);
    services.view.RefreshView();

    if (state.SourceKind == KindTable) {
      ExtractTableColumns(state, services, folder_path, name, source);
    }
  }
  state.CurrentFile.clear();
  state.EndTime = std::chrono::system_clock::now();

  ReportsResult written = WriteReports(state, services.files, folder_path);
  if (!written.ok) {
    services.view.ShowError(written.message);
    return RunOutcome::ReportsFailed;
  }
  services.view.ShowInfo(kCompleteMessage, kCompleteTitle);
  return RunOutcome::Completed;
}

}  // namespace colvane
