// Libraries as sources of a run.
#include "run/library_sources.h"

#include "analysis/library_export.h"

namespace colvane {
namespace {

// Only A to Z in `text` are folded, so `lower_end` has to come in lower case: "D_A.SRD" ends with
// ".srd".
bool EndsWithIgnoringCase(std::string_view text, std::string_view lower_end) {
  if (text.size() < lower_end.size()) return false;
  const std::string_view tail = text.substr(text.size() - lower_end.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower_end[i]) return false;
  }
  return true;
}

}  // namespace

bool IsLibraryPath(const Path& path) {
  const Path::string_type& name = path.native();
  // The loop below starts four characters before the end, which a shorter name does not have.
  if (name.size() < 4) return false;
  std::string tail;
  for (auto c = name.end() - 4; c != name.end(); ++c) tail += static_cast<char>(*c);
  return EndsWithIgnoringCase(tail, ".pbl");
}

FileStatus ReadLibrarySources(FileServices& files, const Path& path, std::string& bytes,
                              std::uint64_t largest, LibrarySources& sources, ReadRoom* room) {
  // Both lists point into `library.entries`, so they are emptied before the library changes and
  // stay empty when reading or parsing fails.
  sources.datawindows.clear();
  sources.exports.clear();
  if (FileStatus read = files.ReadWholeFile(path, bytes, largest, room); !read.ok()) {
    // The storage keeps its room for the next library.
    std::vector<char> storage = std::move(sources.library.storage);
    sources.library = {};
    sources.library.storage = std::move(storage);
    sources.library.storage.clear();
    return read;
  }
  ReadPblLibrary(bytes, sources.library);
  if (!sources.library.error.empty()) return FileStatus::Failed(sources.library.error);
  for (const PblEntry& entry : sources.library.entries) {
    // "d_a.srd" goes into both lists, "w_main.srw" into `exports` alone. The pointers hold only
    // while `entries` is left unchanged.
    if (EndsWithIgnoringCase(entry.name, ".srd")) sources.datawindows.push_back(&entry);
    for (std::string_view kind : {".srd", ".srw", ".sru", ".srm", ".srf", ".srs", ".sra"}) {
      if (EndsWithIgnoringCase(entry.name, kind)) sources.exports.push_back(&entry);
    }
  }
  return {};
}

void GiveBackLibrary(LibrarySources& sources, LibraryRoom& room) {
  sources.datawindows.clear();
  sources.exports.clear();
  sources.library.entries.clear();
  // The entries and the pointers to them are gone by now, so nothing in `sources` still refers to
  // the storage handed over.
  room.GiveBack(std::move(sources.library.storage));
  sources.library.storage = {};
}

FileStatus EntrySourceText(const LibrarySources& sources, const PblEntry& entry,
                           SourceText& source) {
  // The buffer is split even when there is a problem, so that a reused `source` is not left with
  // the split of the entry before.
  const std::string problem = PblExportText(sources.library, entry, source.buffer);
  SplitSourceText(source);
  if (!problem.empty()) return FileStatus::Failed(problem);
  return {};
}

}  // namespace colvane
