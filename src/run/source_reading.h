// Reading one listed source: its bytes through the file services, decoded
// into the text the analysis takes.
#pragma once

#include "analysis/source_text.h"
#include "platform/file_services.h"

namespace colvane {

// Reads the file into `source` and decodes it. On failure the source is left
// empty: a file read half-way gives nothing to analyse. A file larger than
// `largest` bytes, or one whose bytes do not fit into memory, is that file's
// failure, never the run's. With `room`, the file's bytes are reserved there
// before they are read.
FileStatus ReadSource(FileServices& files, const Path& path, SourceText& source,
                      std::uint64_t largest, ReadRoom* room = nullptr);

}  // namespace colvane
