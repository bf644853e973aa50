// Reading one listed source: its bytes through the file services, decoded
// into the text the analysis takes.
#pragma once

#include "analysis/source_text.h"
#include "platform/file_services.h"

namespace colvane {

// Reads the file into `source` and decodes it. On failure the source is left
// empty: a file read half-way gives nothing to analyse.
FileStatus ReadSource(FileServices& files, const Path& path, SourceText& source);

}  // namespace colvane
