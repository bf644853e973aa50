// The folder run driver: lists the sources, has the workers read and analyse
// them, and does everything that has an order or a side effect (the events,
// the copies, the commit) on its own thread.
#include "run/folder_run.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <span>

#include "analysis/library_export.h"
#include "analysis/source_analysis.h"
#include "platform/anchored_file_services.h"
#include "platform/path_text.h"
#include "run/failed_copies.h"
#include "run/library_sources.h"
#include "run/listed_source.h"
#include "run/project_sources.h"
#include "run/source_listing.h"
#include "run/source_pipeline.h"
#include "run/staged_commit.h"

namespace colvane {
namespace {

// The run's clock: seconds on a clock that wall-clock changes cannot move.
struct RunClock {
  std::chrono::steady_clock::time_point mark = std::chrono::steady_clock::now();
  std::int64_t Seconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - mark)
        .count();
  }
};

// Every source of each DataWindow name, so that a name in several places (two
// libraries, or an export beside its library) is pointed out once, naming them all.
using DuplicateNames = std::map<std::string, std::vector<Path>, std::less<>>;

// The run's state that goes from source to source.
struct Run {
  const RunOptions& options;
  const RunServices& services;
  // Writes through the run folder's handle: copies, reports and their commit.
  FileServices& writes;
  const RunClock& clock;
  ErrorFolder& error_folder;
  RunResult& result;
  DuplicateNames& duplicates;
  // In a run over projects, each project's own names instead of `duplicates`.
  ProjectDuplicates* project_duplicates;

  bool StopRequested() const { return services.stop_requested && services.stop_requested(); }
  void Warn(const RunWarning& warning) const {
    for (RunSink* sink : services.sinks) sink->Warning(warning);
  }
};

// Has every sink prepare a source that was read.
void PrepareForSinks(const std::vector<RunSink*>& sinks, std::string_view report_name,
                     const SourceAnalysis& analysis, std::vector<PreparedText>& prepared) {
  prepared.resize(sinks.size());
  for (size_t i = 0; i < sinks.size(); ++i) sinks[i]->Prepare({report_name, analysis}, prepared[i]);
}

// Counts the source and its outcome, copies a failed source (a library's entry
// as its export, a file itself), and tells the sinks.
void TakeSource(const Run& run, const AnalysedSource& source, bool is_entry) {
  RunTotals& totals = run.result.totals;
  ++totals.seen;
  run.result.times.seconds = run.clock.Seconds();
  for (RunSink* sink : run.services.sinks) sink->Taken({totals.seen, run.result.times.seconds});

  const Path& path = source.path;
  SourceEvent event{source.name, path, source.report_name, SourceState::Unreadable,
                    source.analysis};
  std::string copy_reason;
  if (!source.read.ok()) {
    // A file read half-way gives nothing to analyse.
    ++totals.unreadable;
    event.reason = source.read.error;
  } else if (source.other_export) {
    ++totals.exports;
    event.state = SourceState::OtherExport;
  } else {
    const SourceAnalysis& analysis = source.analysis;
    if (run.project_duplicates != nullptr) {
      run.project_duplicates->Take(source.name, analysis);
    } else if ((run.options.subfolders || run.options.libraries) &&
               analysis.outcome != SourceOutcome::NotTable) {
      auto places = run.duplicates.find(analysis.datawindow_name);
      if (places == run.duplicates.end()) {
        places = run.duplicates.emplace(analysis.datawindow_name, std::vector<Path>{}).first;
      }
      places->second.push_back(source.name);
    }
    switch (analysis.outcome) {
      case SourceOutcome::Listed:
        ++totals.listed;
        event.state = SourceState::Listed;
        break;
      case SourceOutcome::NotTable:
        ++totals.not_table;
        event.state = SourceState::NotTable;
        break;
      case SourceOutcome::NoTableBlock:
      case SourceOutcome::UnbalancedBlock: {
        ++totals.failed;
        event.state = SourceState::Failed;
        if (!run.options.copy_failed) break;
        const FileStatus copy =
            !is_entry
                ? CopyFailedSource(run.writes, run.error_folder, path, source.name)
                : SaveFailedExport(run.writes, run.error_folder, source.export_bytes, source.name);
        if (copy.ok()) {
          ++totals.copied;
          event.copy = CopyState::Copied;
        } else {
          ++totals.not_copied;
          copy_reason = copy.error;
          event.copy = CopyState::NotCopied;
          event.copy_reason = copy_reason;
          event.error_folder = &run.error_folder.path;
        }
        break;
      }
    }
  }
  if (source.read.ok() && run.options.uses) {
    event.uses = &source.uses;
    event.encoding = source.encoding;
  }
  static const PreparedText kNothingPrepared;
  const bool prepared =
      event.state != SourceState::Unreadable && event.state != SourceState::OtherExport;
  for (size_t i = 0; i < run.services.sinks.size(); ++i) {
    run.services.sinks[i]->Source(
        event, prepared && i < source.prepared.size() ? source.prepared[i] : kNothingPrepared);
  }
}

// The workers that analyse the entries of the run's libraries, started at
// its first library and given each library in turn.
struct EntryWorkers {
  std::atomic<size_t>& held;  // shared with the files' read-ahead
  LibraryRoom* room;          // where the libraries' buffers are made, if anywhere
  std::unique_ptr<SourcePipeline> pipeline;
};

// Every DataWindow of a library (every export, with uses asked for), one
// source each: the workers analyse and prepare the entries while this thread
// takes them in the library's order. A library that cannot be read counts as
// one source that could not be read.
void TakeLibrary(const Run& run, AnalysedSource& listed, EntryWorkers& workers) {
  if (!listed.read.ok()) {
    TakeSource(run, listed, false);
    return;
  }
  const LibrarySources& library = listed.library;
  const std::vector<const PblEntry*>& entries =
      run.options.uses ? library.exports : library.datawindows;
  // An entry's bytes are in memory already: nothing is read, nor reserved.
  SourcePipeline::Produce produce = [&](size_t index, AnalysedSource& entry, ReadRoom&) {
    AnalyseLibraryEntry(run.options, listed.name, library, *entries[index], entry);
    if (entry.read.ok() && !entry.other_export) {
      PrepareForSinks(run.services.sinks, entry.report_name, entry.analysis, entry.prepared);
    }
  };
  if (workers.pipeline == nullptr) {
    workers.pipeline = std::make_unique<SourcePipeline>(
        entries.size(), EntryReadAhead(run.options.jobs), std::move(produce), &workers.held);
  } else {
    workers.pipeline->Restart(entries.size(), std::move(produce));
  }
  for (size_t index = 0; index < entries.size(); ++index) {
    if (run.StopRequested()) return;
    TakeSource(run, workers.pipeline->Next(), true);
  }
  // Every entry was produced and taken: its storage may serve a later library.
  if (workers.room != nullptr) GiveBackLibrary(listed.library, *workers.room);
}

// Once every source is taken, so that each warning names every place of its
// name: the names in more than one place, in the order of the names.
void WarnOfDuplicates(const Run& run) {
  if (run.project_duplicates != nullptr) {
    run.project_duplicates->Warn([&run](const RunWarning& warning) { run.Warn(warning); });
    return;
  }
  // The places go into their warning: nothing asks for them afterwards.
  for (auto& [datawindow, places] : run.duplicates) {
    if (places.size() < 2) continue;
    RunWarning warning{WarningKind::DuplicateName};
    warning.datawindow = datawindow;
    warning.places = std::move(places);
    run.Warn(warning);
  }
}

// Tells every sink how the run ended.
RunResult& EndRun(const RunServices& services, RunResult& result, RunOutcome outcome,
                  std::optional<RunError> error = std::nullopt) {
  result.outcome = outcome;
  result.error = std::move(error);
  const RunEnd end{outcome, result.totals, result.times, result.error ? &*result.error : nullptr};
  for (RunSink* sink : services.sinks) sink->End(end);
  return result;
}

// For a folder refused for want of .srd files: the libraries it holds that
// the run was not asked to read.
std::int64_t UnreadLibraries(FileServices& files, const RunOptions& options) {
  if (options.libraries) return 0;
  // A library folder counts once, however many exports it holds.
  std::set<Path> libraries;
  for (const Path& path : ListSources(files, options.folder, {options.subfolders, true}).paths) {
    libraries.insert(IsLibraryPath(path) ? path : path.parent_path());
  }
  return static_cast<std::int64_t>(libraries.size());
}

RunError FolderError(FileServices& files, const Path& folder, const FileStatus& checked) {
  if (files.IsFile(folder)) return {RunErrorKind::FolderIsFile, folder};
  if (checked.not_found) return {RunErrorKind::FolderMissing, folder};
  return {RunErrorKind::FolderNotOpened, folder, checked.error};
}

// The run folder held open, and the writes through it. Kept by StartRun, so
// that they outlive the run's stack: a sink told of the run's end after
// memory ran out may still remove its temporaries through them.
struct RunWrites {
  std::unique_ptr<WriteFolder> anchor;
  std::optional<AnchoredFileServices> files;
};

RunResult RunFolder(const RunOptions& given, const RunServices& services, RunWrites& held) {
  RunOptions options = given;
  options.folder = ResolveDriveRelative(TrimBlanks(given.folder));
  for (const RunSink* sink : services.sinks) {
    options.details = options.details | sink->NeedsDetails();
  }
  // A project's libraries are read whether they are files or folders.
  options.libraries = given.libraries || !given.projects.empty();
  RunResult result;
  if (options.folder.empty()) {
    return EndRun(services, result, RunOutcome::Refused, RunError{RunErrorKind::NoFolder});
  }
  result.times.start = std::chrono::system_clock::now();
  const Path& folder = options.folder;
  if (const FileStatus checked = services.files.CheckFolder(folder); !checked.ok()) {
    return EndRun(services, result, RunOutcome::Refused,
                  FolderError(services.files, folder, checked));
  }
  // Opened once: every write below goes through this handle, so that the
  // folder renamed away and something else put in its place meanwhile
  // receives nothing of this run.
  FileStatus opened;
  held.anchor = services.files.OpenWriteFolder(folder, opened);
  if (held.anchor == nullptr) {
    return EndRun(services, result, RunOutcome::Refused,
                  RunError{RunErrorKind::FolderNotOpened, folder, opened.error});
  }
  AnchoredFileServices& writes = held.files.emplace(services.files, *held.anchor);
  const RunClock clock;

  // The folders of a tree are listed by as many threads as will read its files.
  const int listing_workers = RunReadAhead(options.jobs, SIZE_MAX).workers;
  ErrorFolder error_folder{folder / kErrorFolderName};
  DuplicateNames duplicates;
  ProjectDuplicates project_duplicates(options.projects);
  const Run run{
      options,      services, writes,     clock,
      error_folder, result,   duplicates, options.projects.empty() ? nullptr : &project_duplicates};
  const WarnOf warn = [&run](const RunWarning& warning) { run.Warn(warning); };
  const SourceListing listing =
      options.projects.empty()
          ? ListSources(services.files, folder,
                        {options.subfolders, options.libraries, listing_workers, options.uses})
          : ListProjectSources(services.files, folder, options.projects, options.uses, warn,
                               result.totals.missing);
  // What runs killed earlier left is removed before this one adds its own:
  // those the listing saw, or else those a read of the folder of its own finds.
  if (listing.temporaries_listed) {
    held.anchor->RemoveStaleTemporariesAmong(listing.temporaries);
  } else {
    held.anchor->RemoveStaleTemporaries();
  }
  for (const ListingProblem& problem : listing.problems) {
    run.Warn({WarningKind::ListingIncomplete, problem.folder, {}, problem.reason});
  }
  for (const UnexaminedName& unexamined : listing.unexamined) {
    run.Warn(
        {WarningKind::NotExamined, folder / unexamined.name, unexamined.name, unexamined.reason});
  }
  if (!listing.mirrors.empty()) {
    RunWarning left_out{WarningKind::MirrorsLeftOut};
    left_out.folders = listing.mirrors;
    run.Warn(left_out);
  }
  result.totals.unlisted = static_cast<std::int64_t>(listing.problems.size());
  if (listing.paths.empty()) {
    RunError refused{RunErrorKind::NoSources, folder};
    refused.libraries = UnreadLibraries(services.files, options);
    refused.libraries_choice = options.libraries_choice;
    return EndRun(services, result, RunOutcome::Refused, std::move(refused));
  }
  const RunStart start{writes, folder, *result.times.start,
                       static_cast<std::int64_t>(listing.paths.size())};
  for (RunSink* sink : services.sinks) {
    if (std::optional<RunError> refused = sink->Begin(start)) {
      return EndRun(services, result, RunOutcome::ReportsFailed, std::move(refused));
    }
  }

  // Workers read and analyse ahead, and have each sink prepare what it makes
  // of a source; this thread takes their results in listing order, as a
  // sequential run would.
  const std::vector<Path>& paths = listing.paths;
  // The room held ahead of the run, the libraries' entries included.
  std::atomic<size_t> held_ahead{0};
  const ReadAhead files_ahead = RunReadAhead(options.jobs, paths.size(), options.libraries);
  // The libraries' large buffers are made on one thread (see LibraryRoom),
  // which keeps storages of at most half the libraries' budget between them.
  std::optional<LibraryRoom> library_room;
  if (options.libraries) library_room.emplace(files_ahead.bytes / 2);
  {
    SourcePipeline pipeline(
        paths.size(), files_ahead,
        [&](size_t index, AnalysedSource& source, ReadRoom& room) {
          AnalyseListedSource(services.files, options, paths[index], source, &room,
                              library_room ? &*library_room : nullptr);
          if (source.read.ok() && !source.is_library && !source.other_export) {
            PrepareForSinks(services.sinks, source.report_name, source.analysis, source.prepared);
          }
        },
        &held_ahead,
        [&](size_t first, size_t end) {
          return services.files.PrefetchFiles(options.folder,
                                              std::span(paths).subspan(first, end - first));
        });
    // Stopped before the pipeline, whose libraries its workers read.
    EntryWorkers entry_workers{held_ahead, library_room ? &*library_room : nullptr, nullptr};
    for (size_t index = 0; index < paths.size(); ++index) {
      if (run.StopRequested()) return EndRun(services, result, RunOutcome::Stopped);
      AnalysedSource& source = pipeline.Next();
      if (source.is_library) {
        TakeLibrary(run, source, entry_workers);
      } else {
        TakeSource(run, source, false);
      }
    }
    if (run.StopRequested()) return EndRun(services, result, RunOutcome::Stopped);
    // Every worker is done before the reports are written.
    entry_workers.pipeline.reset();
    pipeline.Stop();
  }
  WarnOfDuplicates(run);
  result.times.end = std::chrono::system_clock::now();

  // Each file sink finishes its reports while the ones before it stage theirs.
  for (RunSink* sink : services.sinks) sink->Seal(result.times);
  std::vector<StagedFile> staged;
  // A sink that throws (memory running out) leaves no temporary of the others.
  try {
    for (RunSink* sink : services.sinks) {
      if (std::optional<RunError> failed = sink->Stage(result.times, staged)) {
        DiscardStagedFiles(writes, staged);
        return EndRun(services, result, RunOutcome::ReportsFailed, std::move(failed));
      }
    }
  } catch (...) {
    DiscardStagedFiles(writes, staged);
    throw;
  }

  for (const RunSink* sink : services.sinks) sink->AddToTotals(result.totals);
  if (run.StopRequested()) {
    DiscardStagedFiles(writes, staged);
    return EndRun(services, result, RunOutcome::Stopped);
  }
  if (staged.empty()) return EndRun(services, result, RunOutcome::Completed);
  if (std::optional<RunError> failed = CommitStagedFiles(writes, folder, staged)) {
    return EndRun(services, result, RunOutcome::ReportsFailed, std::move(failed));
  }
  return EndRun(services, result, RunOutcome::Completed);
}

}  // namespace

RunResult StartRun(const RunOptions& options, const RunServices& services) {
  RunWrites writes;
  try {
    return RunFolder(options, services, writes);
  } catch (const std::bad_alloc&) {
    // Everything the run made went with the stack it was made on.
    RunResult failed;
    return EndRun(services, failed, RunOutcome::ReportsFailed, RunError{RunErrorKind::OutOfMemory});
  }
}

}  // namespace colvane
