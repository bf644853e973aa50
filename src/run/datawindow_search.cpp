// Searching a folder's DataWindows.
#include "run/datawindow_search.h"

#include "analysis/library_export.h"
#include "platform/path_text.h"
#include "run/folder_run.h"
#include "run/listed_source.h"
#include "run/source_listing.h"

namespace colvane {

bool SearchDataWindows(const RunOptions& given, RunServices services, const TakeDataWindow& take) {
  RunOptions options = given;
  options.folder = ResolveDriveRelative(TrimBlanks(given.folder));
  options.details = true;
  RunView& view = services.view;
  if (options.folder.empty()) {
    view.ShowError(kNoFolderMessage);
    return false;
  }
  if (const FileStatus checked = services.files.CheckFolder(options.folder); !checked.ok()) {
    view.ShowError(checked.not_found ? " The folder " + MessageText(options.folder) +
                                           " does not exist"
                                     : "Could not open the folder " +
                                           MessageText(options.folder) + ": " + checked.error);
    return false;
  }
  const SourceListing listing =
      ListSources(services.files, options.folder, {options.subfolders, options.libraries});
  if (listing.paths.empty()) {
    view.ShowError(kNoSourceFilesMessage);
    return false;
  }
  auto warn = [&](const Path& name, const FileStatus& read) {
    view.ShowWarning("Could not read " + MessageText(options.folder / name) + ": " + read.error);
  };
  AnalysedSource source;
  SourceText entry_text;
  SourceAnalysis entry_analysis;
  for (const Path& name : listing.paths) {
    AnalyseListedSource(services.files, options, name, source);
    if (!source.read.ok()) {
      warn(name, source.read);
      continue;
    }
    if (!source.is_library) {
      if (source.analysis.outcome == SourceOutcome::Listed) {
        take(source.report_name, source.analysis.datawindow_name, source.analysis.details_text);
      }
      continue;
    }
    for (const PblEntry* entry : source.library.datawindows) {
      if (!ExportFileNameProblem(entry->name).empty()) continue;
      const Path entry_name = name / Path(std::u8string(entry->name.begin(), entry->name.end()));
      if (FileStatus read = EntrySourceText(source.library, *entry, entry_text); !read.ok()) {
        warn(entry_name, read);
        continue;
      }
      const std::string report_name = NameText(entry_name);
      AnalyseSource(report_name, entry_text, entry_analysis, true);
      if (entry_analysis.outcome == SourceOutcome::Listed) {
        take(report_name, entry_analysis.datawindow_name, entry_analysis.details_text);
      }
    }
  }
  return true;
}

}  // namespace colvane
