// Reading one listed source.
#include "run/source_reading.h"

namespace colvane {

FileStatus ReadSource(FileServices& files, const Path& path, SourceText& source) {
  FileStatus status = files.ReadWholeFile(path, source.buffer);
  if (!status.ok()) source.buffer.clear();
  DecodeSourceText(source);
  return status;
}

}  // namespace colvane
