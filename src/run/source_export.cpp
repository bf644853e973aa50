// Exporting library sources to files.
#include "run/source_export.h"

#include <map>

#include "analysis/library_export.h"
#include "platform/absolute_path.h"
#include "platform/folder_below.h"
#include "platform/path_text.h"
#include "run/library_sources.h"
#include "run/run_options.h"

namespace colvane {
namespace {

// OUTDIR, made when missing; the user named it, so it may be a link.
std::unique_ptr<WriteFolder> OpenOutFolder(FileServices& files, const Path& folder, RunSink& sink) {
  if (!files.CheckFolder(folder).ok()) {
    if (FileStatus made = files.CreateFolder(folder); !made.ok()) {
      sink.Warning({WarningKind::FolderNotMade, folder, {}, made.error});
      return nullptr;
    }
  }
  FileStatus opened;
  std::unique_ptr<WriteFolder> open = files.OpenWriteFolder(folder, opened);
  if (open == nullptr) sink.Warning({WarningKind::FolderNotMade, folder, {}, opened.error});
  return open;
}

}  // namespace

ExportTotals ExportLibrarySources(FileServices& files, const Path& out_folder,
                                  const std::vector<Path>& libraries, RunSink& sink,
                                  const std::function<bool()>& stop_requested) {
  ExportTotals totals;
  auto stopped = [&] {
    return totals.stopped = totals.stopped || (stop_requested && stop_requested());
  };
  if (files.IsFile(out_folder)) {
    const RunError error{RunErrorKind::FolderIsFile, out_folder};
    sink.End({RunOutcome::Refused, {}, {}, &error});
    totals.problems += static_cast<std::int64_t>(libraries.size());
    return totals;
  }
  // Made with the first file to go into it, so that an export of nothing
  // leaves nothing behind, and held open from then on.
  std::unique_ptr<WriteFolder> out;
  // Each library once, however often and however it is named; two libraries
  // of one name would write into one folder, so the second is refused.
  std::map<Path::string_type, Path> exported;
  std::string library_bytes, export_bytes;
  // Exports replace no earlier version that a crash could cost: the files are
  // written at the pace of the page cache and put on the disk together at the
  // end, then the folders that name them.
  std::vector<Path> written_folders;
  for (size_t index = 0; index < libraries.size(); ++index) {
    if (stopped()) break;
    const Path& library_path = libraries[index];
    const auto [taken, first] =
        exported.try_emplace(FileNameKey(library_path.filename()), AbsolutePath(library_path));
    if (!first) {
      if (taken->second == AbsolutePath(library_path)) continue;
      RunWarning warning{WarningKind::LibraryNameTaken, library_path};
      warning.first = taken->second;
      warning.second = out_folder / (library_path.filename().native() + Path(".src").native());
      sink.Warning(warning);
      ++totals.problems;
      continue;
    }
    LibrarySources library;
    if (FileStatus read =
            ReadLibrarySources(files, library_path, library_bytes, kLargestSource, library);
        !read.ok()) {
      sink.Warning({WarningKind::LibraryNotRead, library_path, {}, read.error});
      ++totals.problems;
      continue;
    }
    Path::string_type folder_name = library_path.filename().native();
    folder_name += Path(".src").native();
    const Path folder = out_folder / folder_name;
    std::unique_ptr<WriteFolder> library_folder;
    for (const PblEntry& entry : library.library.entries) {
      if (!IsPblSourceEntry(entry.name)) continue;
      if (stopped()) break;
      auto warn = [&](const std::string& reason, WarningKind kind = WarningKind::EntryNotExported) {
        RunWarning warning{kind, library_path, {}, reason};
        warning.datawindow = entry.name;
        sink.Warning(warning);
        ++totals.problems;
      };
      if (const std::string problem = ExportFileNameProblem(entry.name); !problem.empty()) {
        warn(problem, WarningKind::EntryNameRefused);
        continue;
      }
      if (const std::string problem = PblExportFileBytes(library.library, entry, export_bytes);
          !problem.empty()) {
        warn(problem);
        continue;
      }
      if (out == nullptr && !(out = OpenOutFolder(files, out_folder, sink))) {
        // Nothing can be written: this library and every one after it failed.
        totals.problems += static_cast<std::int64_t>(libraries.size() - index);
        return totals;
      }
      if (library_folder == nullptr) {
        // Opened in OUTDIR's handle without following a link: one here could
        // send the export anywhere; only OUTDIR itself may be one.
        FileStatus opened;
        library_folder = OpenOrMakeFolder(*out, folder_name, false, opened);
        if (library_folder == nullptr) {
          sink.Warning(
              {WarningKind::FolderNotMade,
               folder,
               {},
               opened.link ? "it is a link; nothing is written through it" : opened.error});
          ++totals.problems;
          break;
        }
        written_folders.push_back(folder);
      }
      const Path file = Path(std::u8string(entry.name.begin(), entry.name.end()));
      if (FileStatus written = library_folder->WriteFileUnsynced(file, export_bytes);
          !written.ok()) {
        warn(written.error);
        continue;
      }
      ++totals.written;
    }
  }
  if (written_folders.empty()) return totals;
  written_folders.push_back(out_folder);
  if (FileStatus synced = files.SyncWrittenFiles(written_folders); !synced.ok()) {
    sink.Warning({WarningKind::ExportsNotSynced, out_folder, {}, synced.error});
    ++totals.problems;
  }
  return totals;
}

}  // namespace colvane
