// The folder run driver: lists the sources, reads each through the file
// services, hands its text to the analysis, and does everything that has an
// order or a side effect (the view, the report texts, the copies) itself.
#include "run/folder_run.h"

#include <new>

#include <chrono>
#include <map>
#include <set>

#include "analysis/classifier.h"
#include "analysis/library_export.h"
#include "analysis/source_analysis.h"
#include "platform/path_text.h"
#include "run/failed_copies.h"
#include "run/library_sources.h"
#include "run/listed_source.h"
#include "run/project_sources.h"
#include "run/report_writer.h"
#include "run/source_listing.h"
#include "run/source_pipeline.h"
#include "run/uses_report.h"

namespace colvane {
namespace {

std::string Plural(std::int64_t count, const char* one, const char* many) {
  return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// The run's clock: seconds on a clock that wall-clock changes cannot move.
struct RunClock {
  std::chrono::steady_clock::time_point mark = std::chrono::steady_clock::now();
  std::int64_t Seconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - mark)
        .count();
  }
};

// Where each DataWindow name was first seen, so that a second source of the
// same name (two libraries, or an export beside its library) is pointed out.
using DuplicateNames = std::map<std::string, std::string, std::less<>>;

// What the run does with each source once it has been read: the run's state
// that goes from source to source.
struct SourceStep {
  const RunOptions& options;
  RunServices services;
  const RunClock& clock;
  ErrorFolder& error_folder;
  ReportTexts& reports;
  RunResult& result;
  DuplicateNames& duplicates;
  UsesReport* uses;  // when ex_uses.csv is asked for
  // In a run over projects, each project's own names instead of `duplicates`.
  ProjectDuplicates* project_duplicates;
};

// One source as the run takes it, read and analysed.
struct TakenSource {
  const Path& name;                // relative to the run folder; its copy's name in Error_files
  const std::string& report_name;  // as the reports write it, "/" between folders
  const FileStatus& read;          // why it could not be read; ok when it was
  const SourceAnalysis& analysis;  // meaningful only when it was read
  const RenderedDetails& details;  // its lines of the details reports, when they are written
  // A library entry's export, which its copy holds; empty for a file, which is copied itself.
  std::string_view export_bytes;
  // With uses asked for: the source's uses, and whether it is another export than a DataWindow.
  const ObjectUses* uses = nullptr;
  ExportEncoding encoding = ExportEncoding::Utf8;
  bool other_export = false;
};

// Counts the source's outcome, feeds the reports, copies a failed source, and
// tells the view what became of it.
void TakeAnalysis(const SourceStep& step, const TakenSource& source) {
  const SourceAnalysis& analysis = source.analysis;
  RunTotals& totals = step.result.totals;
  std::string line = MessageText(source.name) + ": ";
  switch (analysis.outcome) {
    case SourceOutcome::Listed: {
      ++totals.listed;
      const size_t block_start = step.reports.ex_cols.size();
      AddListedSource(step.reports, source.report_name, analysis.datawindow_name,
                      analysis.column_names);
      if (step.services.details != nullptr) {
        step.services.details->AddDataWindow(source.details);
      }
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
      if (step.services.details != nullptr) step.services.details->AddFailed(source.report_name);
      if (!step.options.copy_failed) break;
      const Path path = step.options.folder / source.name;
      const CopyResult copy =
          source.export_bytes.empty()
              ? CopyFailedSource(step.services.files, step.error_folder, path, source.name)
              : SaveFailedExport(step.services.files, step.error_folder, source.export_bytes,
                                 source.name);
      if (copy.ok) {
        ++totals.copied;
        line += ", copied to Error_files";
      } else {
        ++totals.not_copied;
        step.services.view.ShowWarning("Could not copy " + MessageText(path) + " into " +
                                       MessageText(step.error_folder.path) + ": " + copy.reason);
      }
      break;
    }
  }
  step.services.view.ShowFileLine(line);
}

void WarnOfDuplicate(DuplicateNames& seen, RunView& view, const std::string& place,
                     const SourceAnalysis& analysis) {
  if (analysis.outcome == SourceOutcome::NotTable) return;
  const auto [first, inserted] = seen.emplace(analysis.datawindow_name, place);
  if (inserted) return;
  view.ShowWarning("The DataWindow " + first->first + " is in both " + first->second + " and " +
                   place);
}

// Counts the source, shows the counters, and takes its analysis.
void TakeSource(const SourceStep& step, const TakenSource& source) {
  RunTotals& totals = step.result.totals;
  RunView& view = step.services.view;
  ++totals.seen;
  view.ShowFileCount(totals.seen);
  step.result.times.seconds = step.clock.Seconds();
  view.ShowSeconds(step.result.times.seconds);
  view.RefreshView();

  const bool datawindow = !source.other_export;
  if (!source.read.ok()) {
    // Its name is the file's, as the header line would most likely have it.
    const std::string file_name = NameText(source.name.filename());
    if (step.uses != nullptr && IsDataWindowSourceName(file_name)) {
      AddRunDataWindow(*step.uses, DataWindowName(file_name, {}));
    }
    // A file read half-way gives nothing to analyse.
    ++totals.unreadable;
    view.ShowWarning("Could not read " + MessageText(step.options.folder / source.name) + ": " +
                     source.read.error);
    view.ShowFileLine(MessageText(source.name) + ": could not be read: " + source.read.error);
    return;
  }
  if (step.uses != nullptr && source.uses != nullptr) {
    if (datawindow) AddRunDataWindow(*step.uses, source.analysis.datawindow_name);
    AddObjectUses(*step.uses, source.report_name, *source.uses, source.encoding);
  }
  if (!datawindow) {
    ++totals.exports;
    const auto count =
        static_cast<std::int64_t>(source.uses == nullptr ? 0 : source.uses->uses.size());
    view.ShowFileLine(MessageText(source.name) + ": " +
                      Plural(count, "use of a DataWindow", "uses of DataWindows"));
    return;
  }
  if (step.project_duplicates != nullptr) {
    step.project_duplicates->Take(view, source.name, source.analysis);
  } else if (step.options.subfolders || step.options.libraries) {
    WarnOfDuplicate(step.duplicates, view, MessageText(source.name), source.analysis);
  }
  TakeAnalysis(step, source);
}

// A listed DataWindow's lines of the details reports, made where it was analysed.
void RenderDetails(const DetailsSink* details, std::string_view report_name,
                   const SourceAnalysis& analysis, RenderedDetails& rendered) {
  if (details == nullptr || analysis.outcome != SourceOutcome::Listed) return;
  details->Render(report_name, analysis.datawindow_name, analysis.details_text, rendered);
}

// The room a library's DataWindows are analysed in, one after another.
struct EntryRoom {
  SourceText text;
  SourceAnalysis analysis;
  RenderedDetails details;
  std::string export_bytes;
  ObjectUses uses;
  ExportEncoding encoding = ExportEncoding::Utf8;
};

// Every DataWindow of a library, one source each, analysed here in turn (a
// library is read whole by a worker, its entries are small); a library that
// cannot be read counts as one source that could not be read.
void TakeLibrary(const SourceStep& step, const Path& name, const AnalysedSource& listed,
                 EntryRoom& room) {
  if (!listed.read.ok()) {
    TakeSource(step, {name, listed.report_name, listed.read, listed.analysis, listed.details, {}});
    return;
  }
  const LibrarySources& library = listed.library;
  const bool uses = step.uses != nullptr;
  for (const PblEntry* entry : uses ? library.exports : library.datawindows) {
    if (step.services.view.StopRequested()) return;
    // An entry's name becomes a path in reports and in Error_files: one that
    // is no plain file name (a separator, "..") is refused, never followed.
    const std::string name_problem = ExportFileNameProblem(entry->name);
    const Path entry_name =
        name / (name_problem.empty() ? Path(std::u8string(entry->name.begin(), entry->name.end()))
                                     : Path("?"));
    const std::string report_name = ReportPathText(entry_name);
    FileStatus entry_read = EntrySourceText(library, *entry, room.text);
    if (!name_problem.empty()) {
      entry_read = FileStatus::Failed("the entry \"" + entry->name +
                                      "\" cannot be a file name: " + name_problem);
    }
    const bool other_export = uses && !IsDataWindowSourceName(entry->name);
    // Only a DataWindow's export may be copied into Error_files.
    if (entry_read.ok() && !other_export) {
      const std::string problem = PblExportFileBytes(library.library, *entry, room.export_bytes);
      if (!problem.empty()) entry_read = FileStatus::Failed(problem);
    }
    room.uses.uses.clear();
    if (entry_read.ok() && uses) ScanExportUses(report_name, room.text, room.uses, room.encoding);
    if (entry_read.ok() && !other_export) {
      AnalyseSource(report_name, room.text, room.analysis, step.options.details);
      RenderDetails(step.services.details, report_name, room.analysis, room.details);
    }
    TakeSource(step, {entry_name, report_name, entry_read, room.analysis, room.details,
                      room.export_bytes, &room.uses, room.encoding, other_export});
  }
}

// For a folder refused for want of .srd files: the libraries it holds that
// the run was not asked to read, if any.
std::string LibrariesHint(FileServices& files, const RunOptions& options) {
  if (options.libraries) return {};
  // A library folder counts once, however many exports it holds.
  std::set<Path> libraries;
  for (const Path& path : ListSources(files, options.folder, {options.subfolders, true}).paths) {
    libraries.insert(IsLibraryPath(path) ? path : path.parent_path());
  }
  const size_t count = libraries.size();
  if (count == 0) return {};
  return " (it holds " + std::to_string(count) +
         (count == 1 ? " .pbl library: " : " .pbl libraries: ") +
         std::string(options.libraries_choice) + " to read them)";
}

}  // namespace

RunResult StartRun(const RunOptions& options, RunServices services) {
  RunOptions trimmed = options;
  trimmed.folder = ResolveDriveRelative(TrimBlanks(options.folder));
  trimmed.details = options.details || services.details != nullptr;
  // A project's libraries are read whether they are files or folders.
  trimmed.libraries = options.libraries || !options.projects.empty();
  if (trimmed.folder.empty()) {
    services.view.ShowError(kNoFolderMessage);
    return {};
  }
  try {
    return ExtractFolder(trimmed, services);
  } catch (const std::bad_alloc&) {
    // Everything the run made went with the stack it was made on.
    services.view.ShowError(kOutOfMemoryMessage);
    RunResult failed;
    failed.outcome = RunOutcome::ReportsFailed;
    return failed;
  }
}

RunResult ExtractFolder(const RunOptions& options, RunServices services) {
  RunResult result;
  result.times.start = std::chrono::system_clock::now();
  const Path& folder = options.folder;
  if (const FileStatus checked = services.files.CheckFolder(folder); !checked.ok()) {
    services.view.ShowError(
        services.files.IsFile(folder) ? MessageText(folder) + " is a file, not a folder"
        : checked.not_found
            ? " The folder " + MessageText(folder) + " does not exist"
            : "Could not open the folder " + MessageText(folder) + ": " + checked.error);
    return result;
  }
  const RunClock clock;
  // What runs killed earlier left is removed before this one adds its own.
  services.files.RemoveStaleTemporaries(folder);

  // The folders of a tree are listed by as many threads as will read its files.
  const int listing_workers = RunReadAhead(options.jobs, SIZE_MAX).workers;
  const SourceListing listing =
      options.projects.empty()
          ? ListSources(services.files, folder,
                        {options.subfolders, options.libraries, listing_workers, options.uses})
          : ListProjectSources(services.files, folder, options.projects, options.uses,
                               services.view, result.totals.missing);
  for (const ListingProblem& problem : listing.problems) {
    services.view.ShowWarning("Could not list every file of " + MessageText(problem.folder) + ": " +
                              problem.reason);
  }
  for (const UnexaminedName& unexamined : listing.unexamined) {
    services.view.ShowWarning("Could not examine " + MessageText(folder / unexamined.name) + ": " +
                              unexamined.reason);
    services.view.ShowFileLine(MessageText(unexamined.name) +
                               ": could not be examined: " + unexamined.reason);
  }
  if (!listing.mirrors.empty()) {
    std::string mirrors;
    for (const Path& mirror : listing.mirrors) {
      mirrors += (mirrors.empty() ? "" : ", ") + MessageText(mirror);
    }
    services.view.ShowWarning("Left out " + mirrors +
                              ": the IDE's exports of libraries that this run reads");
  }
  result.totals.unlisted = static_cast<std::int64_t>(listing.problems.size());
  if (listing.paths.empty()) {
    services.view.ShowError(kNoSourceFilesMessage + LibrariesHint(services.files, options));
    return result;
  }
  services.view.ShowFilesListed(static_cast<std::int64_t>(listing.paths.size()));

  ErrorFolder error_folder{folder / kErrorFolderName};
  ReportTexts reports;
  DuplicateNames duplicates;
  UsesReport uses;
  ProjectDuplicates project_duplicates(options.projects);
  const SourceStep step{options,
                        services,
                        clock,
                        error_folder,
                        reports,
                        result,
                        duplicates,
                        options.uses ? &uses : nullptr,
                        options.projects.empty() ? nullptr : &project_duplicates};
  EntryRoom entry_room;
  // The details go to their own reports as the run goes; whatever ends the
  // run before they are in place takes their temporaries away.
  DetailsSink* const details = services.details;
  if (details != nullptr) {
    if (std::string message;
        !details->Begin(services.files, folder, *result.times.start, message)) {
      services.view.ShowError(message);
      result.outcome = RunOutcome::ReportsFailed;
      return result;
    }
  }
  struct AbandonDetails {
    DetailsSink* sink;
    ~AbandonDetails() {
      if (sink != nullptr) sink->Abandon();
    }
  } abandon_details{details};

  // Workers read and analyse ahead; this thread takes their results in
  // listing order and does everything the user sees, as a sequential run would.
  const std::vector<Path>& paths = listing.paths;
  SourcePipeline pipeline(paths.size(), RunReadAhead(options.jobs, paths.size()),
                          [&](size_t index, AnalysedSource& source) {
                            AnalyseListedSource(services.files, options, paths[index], source);
                            if (source.read.ok() && !source.is_library && !source.other_export) {
                              RenderDetails(details, source.report_name, source.analysis,
                                            source.details);
                            }
                          });
  for (size_t index = 0; index < paths.size(); ++index) {
    if (services.view.StopRequested()) {
      result.outcome = RunOutcome::Stopped;
      return result;
    }
    const AnalysedSource& source = pipeline.Next();
    if (source.is_library) {
      TakeLibrary(step, paths[index], source, entry_room);
    } else {
      TakeSource(step, {paths[index],
                        source.report_name,
                        source.read,
                        source.analysis,
                        source.details,
                        {},
                        &source.uses,
                        source.encoding,
                        source.other_export});
    }
  }
  if (services.view.StopRequested()) {
    result.outcome = RunOutcome::Stopped;
    return result;
  }
  // Every worker is done before the reports are written.
  pipeline.Stop();
  result.times.end = std::chrono::system_clock::now();
  // The details are finished and made durable while the other reports are written.
  if (details != nullptr) details->Seal(*result.times.end);

  std::vector<MoreReport> more;
  std::string uses_csv;
  std::string unused_text;
  if (options.uses) {
    uses_csv = UsesCsvText(uses);
    const std::vector<std::string_view> unused = UnusedDataWindows(uses);
    unused_text = UnusedText(unused);
    result.totals.unused = static_cast<std::int64_t>(unused.size());
    more = {{kUsesCsvName, uses_csv}, {kUnusedName, unused_text}};
  }
  OtherReports others;
  if (details != nullptr) {
    const WallTime end = *result.times.end;
    others.ready = [details, end](std::string& message) { return details->Ready(end, message); };
    others.commit = [details, end, &abandon_details](std::string& message) {
      abandon_details.sink = nullptr;
      return details->Finish(end, message);
    };
  }
  ReportsResult written = WriteReports(
      services.files, folder, reports, result.times,
      [&services] { return services.view.StopRequested(); }, more, others);
  if (written.stopped) {
    result.outcome = RunOutcome::Stopped;
    return result;
  }
  if (!written.ok) {
    services.view.ShowError(written.message);
    result.outcome = RunOutcome::ReportsFailed;
    return result;
  }
  result.outcome = RunOutcome::Completed;
  services.view.ShowInfo(std::string(kCompleteMessage) + '\n' + SummaryLine(result.totals),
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
  if (totals.exports > 0) line += ", " + Plural(totals.exports, "other export", "other exports");
  if (totals.unused.has_value()) {
    line += "; " + Plural(*totals.unused, "DataWindow unused", "DataWindows unused");
  }
  return line;
}

}  // namespace colvane
