// The DataWindows of a .pbl library listed by a run, each one source, read as
// the IDE would export it, so that a library gives the blocks its export gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/pbl_library.h"
#include "analysis/source_text.h"
#include "platform/file_services.h"
#include "run/library_room.h"

namespace colvane {

// A listed file that the run reads as a library: its name ends in ".pbl".
bool IsLibraryPath(const Path& path);

struct LibrarySources {
  PblLibrary library;
  // The DataWindow source entries (NAME.srd), in the library's name order.
  std::vector<const PblEntry*> datawindows;
  // The source entries of every export kind, the DataWindows among them, in the same order.
  std::vector<const PblEntry*> exports;
};

// Reads and parses the library at `path`, when it is at most `largest` bytes;
// `bytes` is the room it is read into. On failure the reason says what is
// wrong with the file (not naming it).
FileStatus ReadLibrarySources(FileServices& files, const Path& path, std::string& bytes,
                              std::uint64_t largest, LibrarySources& sources,
                              ReadRoom* room = nullptr);

// Once the run has taken every entry of `sources`: they are let go, and the
// storage of their data goes back to `room` for a later library.
void GiveBackLibrary(LibrarySources& sources, LibraryRoom& room);

// The entry's text as the run analyses it, split into header line and body.
FileStatus EntrySourceText(const LibrarySources& sources, const PblEntry& entry,
                           SourceText& source);

}  // namespace colvane
