// A library entry is found by its name in the library's directory, as the run
// listed it; the export's bytes are the run's own (PblExportFileBytes).
#include "present/source_to_open.h"

#include <string>

#include "analysis/library_export.h"
#include "platform/path_text.h"
#include "run/library_sources.h"
#include "run/run_options.h"

namespace colvane {

FileStatus SourceToOpen(FileServices& files, const Path& folder, std::string_view file,
                        const Path& temporary, Path& open) {
  const Path relative = PathFromText(std::string(file));
  const Path whole = TrimBlanks(folder) / relative;
  if (files.IsFile(whole)) {
    open = whole;
    return {};
  }
  const Path library = whole.parent_path();
  if (!IsLibraryPath(library) || !files.IsFile(library)) {
    return FileStatus::Failed("there is no file " + MessageText(whole));
  }
  std::string bytes;
  LibrarySources sources;
  FileStatus read = ReadLibrarySources(files, library, bytes, kLargestSource, sources);
  if (!read.ok()) return read;
  const std::u8string wanted = whole.filename().u8string();
  for (const PblEntry* entry : sources.datawindows) {
    if (std::u8string(entry->name.begin(), entry->name.end()) != wanted) continue;
    if (!ExportFileNameProblem(entry->name).empty()) break;
    std::string exported;
    const std::string problem = PblExportFileBytes(sources.library, *entry, exported);
    if (!problem.empty()) return FileStatus::Failed(problem);
    const Path copy = temporary / whole.filename();
    FileStatus written = files.WriteWholeFile(copy, exported);
    if (written.ok()) open = copy;
    return written;
  }
  return FileStatus::Failed("there is no DataWindow " + MessageText(whole.filename()) + " in " +
                            MessageText(library));
}

}  // namespace colvane
