// A library entry is found by its name in the library's directory, as the run
// listed it; the export's bytes are the run's own (PblExportFileBytes).
#include "present/source_to_open.h"

#include <string>

#include "analysis/library_export.h"
#include "platform/path_text.h"
#include "run/library_sources.h"
#include "run/run_options.h"

namespace colvane {
namespace {

// The grid's fields are UTF-8, as ex_cols.csv is; a path on Windows is wide text.
Path PathOfField(std::string_view field) {
#ifdef _WIN32
  return Path(WideFromUtf8(field));
#else
  return Path(std::string(field));
#endif
}

}  // namespace

FileStatus SourceToOpen(FileServices& files, const Path& folder, std::string_view file,
                        const Path& temporary, Path& open) {
  const Path relative = PathOfField(file);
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
  // The reports name an entry below its library after a "/" on every system.
  const std::string_view wanted = file.substr(file.rfind('/') + 1);
  for (const PblEntry* entry : sources.datawindows) {
    if (entry->name != wanted) continue;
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
