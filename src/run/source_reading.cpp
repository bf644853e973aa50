// Reading one listed source.
#include "run/source_reading.h"

#include <new>

namespace colvane {

FileStatus ReadSource(FileServices& files, const Path& path, SourceText& source,
                      std::uint64_t largest, ReadRoom* room) {
  try {
    FileStatus status = files.ReadWholeFile(path, source.buffer, largest, room);
    if (!status.ok()) source.buffer.clear();
    DecodeSourceText(source);
    return status;
  } catch (const std::bad_alloc&) {
    // Give back what the failed file took, so that the next one has it.
    source.buffer = std::string();
    source.undecoded = std::string();
    DecodeSourceText(source);
    return FileStatus::Failed("not enough memory to read it");
  }
}

}  // namespace colvane
