// What a run tells its sinks, as values: each source it takes and what became
// of it, the warnings, the totals and times, and how it ended. No sentence.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/datawindow_uses.h"
#include "analysis/export_text.h"
#include "analysis/source_analysis.h"
#include "platform/file_services.h"
#include "platform/local_time.h"

namespace colvane {

enum class RunOutcome {
  Completed,      // every report put in place
  Refused,        // no folder given, a missing folder, or no source in it; nothing written
  ReportsFailed,  // a report could not be written; the earlier reports are as they were
  Stopped,        // a stop was asked for; the earlier reports are as they were
};

// What became of the sources of a run.
struct RunTotals {
  std::int64_t seen = 0;        // taken from the listing
  std::int64_t listed = 0;      // columns listed in the reports
  std::int64_t failed = 0;      // no table block could be cut out
  std::int64_t copied = 0;      // failed and copied into Error_files
  std::int64_t not_table = 0;   // skipped: not a table DataWindow
  std::int64_t unreadable = 0;  // could not be read
  std::int64_t not_copied = 0;  // failed, and could not be copied into Error_files when asked
  std::int64_t unlisted = 0;    // folders whose files could not all be listed
  std::int64_t missing = 0;     // libraries that a project names and that do not exist
  std::int64_t exports = 0;     // other exports than DataWindows, read for their uses
  // With uses asked for: the run's DataWindows that nothing uses (ex_unused.txt).
  std::optional<std::int64_t> unused = std::nullopt;
};

struct RunTimes {
  std::optional<WallTime> start;
  std::optional<WallTime> end;
  std::int64_t seconds = 0;
};

// Why a run was refused, or why its reports could not be put in place.
enum class RunErrorKind {
  NoFolder,          // no folder given
  FolderMissing,     // `path`: nothing stands there
  FolderIsFile,      // `path`: a file stands there
  FolderNotOpened,   // `path`, `reason`
  NoSources,         // the folder holds no source; `libraries` it was not asked to read
  ReportNotWritten,  // `path`: the report, `reason`; `restore`: what could not be put back
  RunFailed,         // `reason`: something unforeseen ended the run (an exception)
  OutOfMemory,       // the run ran out of memory; its temporaries are removed
  FolderNotLocked,   // `path`: the lock file the reports are put in place under, `reason`
  OutputNotWritten,  // `reason`: the standard output took not all of the rows
};

// An earlier report that a failed commit could not put back as it was.
struct RestoreProblem {
  Path report;  // the report that now holds this run's text, or none
  Path kept;    // where the earlier report is kept instead; empty when it could not be kept
  std::string reason;
};

struct RunError {
  RunErrorKind kind = RunErrorKind::RunFailed;
  Path path = {};
  std::string reason = {};
  std::vector<RestoreProblem> restore = {};
  // NoSources: the .pbl libraries the folder holds that the run was not asked
  // to read, and what the user does to read them, in the front end's words.
  std::int64_t libraries = 0;
  std::string_view libraries_choice = {};
};

// A source the run has taken from the listing, before its outcome.
struct SourceTaken {
  std::int64_t seen;     // sources taken so far, this one included
  std::int64_t seconds;  // on the run's clock
};

// What became of one source.
enum class SourceState {
  Listed,       // its columns go into the reports
  Failed,       // no table block could be cut out (analysis.outcome says how)
  NotTable,     // skipped
  Unreadable,   // `reason` says why; there is no analysis
  OtherExport,  // with uses asked for: another export than a DataWindow, read for its uses only
};

enum class CopyState {
  NotAsked,   // not failed, or copies not asked for
  Copied,     // into Error_files
  NotCopied,  // `copy_reason` says why
};

struct SourceEvent {
  const Path& name;  // relative to the run folder
  const Path& path;  // where it was read from (a library entry: the library's path / its name)
  std::string_view report_name;  // as the reports write it
  SourceState state;
  const SourceAnalysis& analysis;  // meaningful unless Unreadable
  std::string_view reason = {};    // Unreadable: the system's reason
  CopyState copy = CopyState::NotAsked;
  std::string_view copy_reason = {};
  const Path* error_folder = nullptr;  // NotCopied: where the copy was to go
  // With uses asked for, and read: the export's uses, and the encoding they are decoded from.
  const ObjectUses* uses = nullptr;
  ExportEncoding encoding = ExportEncoding::Utf8;
};

enum class WarningKind {
  ListingIncomplete,  // `path`: a folder whose listing stopped short; `reason`
  NotExamined,        // `path`: a listed name's path, `name` the name; `reason`
  MirrorsLeftOut,     // `folders`: the IDE's exports of libraries that the run reads, left out
  // `datawindow` is in every one of `places` (relative names, in listing order; two or more).
  DuplicateName,
  // The export of library sources:
  FolderNotMade,     // `path`: an export folder; `reason`
  LibraryNotRead,    // `path`: a library; `reason`
  LibraryNameTaken,  // `path`: a library whose name `first` has; its sources go into `second`
  EntryNotExported,  // `path`: a library, `datawindow` its entry's name; `reason`
  EntryNameRefused,  // the same, for an entry whose name can be no file name
  ExportsNotSynced,  // `path`: the export's folder, whose files could not be put on the disk
  // A run over projects:
  LibraryMissing,  // `path`: a library that `project` names and that does not exist
  // `datawindow` is in every one of `places`: libraries of each of `projects`,
  // in the order those projects search them, so that each uses the first, `path`.
  ProjectDuplicate,
};

struct RunWarning {
  WarningKind kind;
  Path path = {};
  Path name = {};
  std::string reason = {};
  std::string_view datawindow = {};
  Path first = {};
  Path second = {};
  std::string project = {};
  std::vector<Path> folders = {};
  std::vector<Path> places = {};
  std::vector<std::string> projects = {};
};

// The run has checked its folder and listed its sources.
struct RunStart {
  FileServices& files;
  const Path& folder;
  WallTime start;
  std::int64_t sources;  // the number the listing gave
};

struct RunEnd {
  RunOutcome outcome;
  const RunTotals& totals;
  const RunTimes& times;
  const RunError* error;  // Refused and ReportsFailed: why
};

}  // namespace colvane
