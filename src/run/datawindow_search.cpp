// Searching a folder's DataWindows and the uses of its exports.
#include "run/datawindow_search.h"

#include "analysis/classifier.h"
#include "analysis/library_export.h"
#include "platform/path_text.h"
#include "run/folder_run.h"
#include "run/listed_source.h"
#include "run/project_sources.h"
#include "run/source_listing.h"

namespace colvane {
namespace {

// One source as a search takes it.
struct SearchedSource {
  const Path& name;  // relative to the folder
  std::string_view report_name;
  bool read;        // false: it could not be read, and was warned about
  bool datawindow;  // a DataWindow's export, whose analysis is meaningful when read
  const SourceAnalysis& analysis;
  const ObjectUses& uses;  // when the options ask for uses
  ExportEncoding encoding;
};

using TakeSearched = std::function<void(const SearchedSource&)>;

// Lists and reads the sources as a run with these options would, library
// entries included, and hands each to `take` in the run's order.
bool SearchSources(const RunOptions& given, RunServices services, const TakeSearched& take) {
  RunOptions options = given;
  options.folder = ResolveDriveRelative(TrimBlanks(given.folder));
  RunView& view = services.view;
  if (options.folder.empty()) {
    view.ShowError(kNoFolderMessage);
    return false;
  }
  if (const FileStatus checked = services.files.CheckFolder(options.folder); !checked.ok()) {
    view.ShowError(checked.not_found
                       ? " The folder " + MessageText(options.folder) + " does not exist"
                       : "Could not open the folder " + MessageText(options.folder) + ": " +
                             checked.error);
    return false;
  }
  std::int64_t missing = 0;  // warned about; a search has no count of its own for them
  options.libraries = options.libraries || !options.projects.empty();
  const SourceListing listing =
      options.projects.empty() ? ListSources(services.files, options.folder,
                                             {.subfolders = options.subfolders,
                                              .libraries = options.libraries,
                                              .other_exports = options.uses})
                               : ListProjectSources(services.files, options.folder,
                                                    options.projects, options.uses, view, missing);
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
  ObjectUses entry_uses;
  for (const Path& name : listing.paths) {
    AnalyseListedSource(services.files, options, name, source);
    if (!source.read.ok()) warn(name, source.read);
    if (!source.is_library) {
      take({name, source.report_name, source.read.ok(), !source.other_export, source.analysis,
            source.uses, source.encoding});
      continue;
    }
    if (!source.read.ok()) continue;
    for (const PblEntry* entry :
         options.uses ? source.library.exports : source.library.datawindows) {
      if (!ExportFileNameProblem(entry->name).empty()) continue;
      const Path entry_name = name / Path(std::u8string(entry->name.begin(), entry->name.end()));
      const std::string report_name = ReportPathText(entry_name);
      const bool datawindow = IsDataWindowSourceName(entry->name);
      entry_uses.uses.clear();
      ExportEncoding encoding = ExportEncoding::Utf8;
      const FileStatus read = EntrySourceText(source.library, *entry, entry_text);
      if (!read.ok()) {
        warn(entry_name, read);
      } else {
        if (options.uses) ScanExportUses(report_name, entry_text, entry_uses, encoding);
        if (datawindow) AnalyseSource(report_name, entry_text, entry_analysis, options.details);
      }
      take({entry_name, report_name, read.ok(), datawindow, entry_analysis, entry_uses, encoding});
    }
  }
  return true;
}

}  // namespace

bool SearchDataWindows(const RunOptions& given, RunServices services, const TakeDataWindow& take) {
  RunOptions options = given;
  options.details = true;
  options.uses = false;
  return SearchSources(options, services, [&take](const SearchedSource& source) {
    if (source.read && source.analysis.outcome == SourceOutcome::Listed) {
      take(source.report_name, source.analysis.datawindow_name, source.analysis.details_text);
    }
  });
}

bool SearchUses(const RunOptions& given, RunServices services, UsesReport& report) {
  RunOptions options = given;
  options.details = false;
  options.uses = true;
  return SearchSources(options, services, [&report](const SearchedSource& source) {
    if (!source.read) {
      // As the run names a DataWindow it could not read: by its file's name.
      const std::string file_name = NameText(source.name.filename());
      if (IsDataWindowSourceName(file_name)) {
        AddRunDataWindow(report, DataWindowName(file_name, {}));
      }
      return;
    }
    if (source.datawindow) AddRunDataWindow(report, source.analysis.datawindow_name);
    AddObjectUses(report, source.report_name, source.uses, source.encoding);
  });
}

}  // namespace colvane
