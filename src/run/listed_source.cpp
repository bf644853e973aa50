// Reading and analysing one listed source, or one entry of a listed library.
#include "run/listed_source.h"

#include <optional>

#include "analysis/library_export.h"
#include "platform/path_text.h"
#include "run/source_reading.h"

namespace colvane {
namespace {

// A library read has the run's LibraryRoom make its two buffers once its
// file's size is known and the budget has room for the bytes, each buffer
// with room for the whole file (the entries' data is never larger). The
// budget counts the bytes while the library is read and parsed, and the
// storage, with the rest of the library, from then on until the run lets it go.
class LibraryReadRoom final : public ReadRoom {
 public:
  LibraryReadRoom(ReadRoom* budget, LibraryRoom& room, std::string& bytes,
                  std::vector<char>& storage)
      : budget_(budget), room_(room), bytes_(bytes), storage_(storage) {}

  bool Reserve(std::uint64_t size) override {
    const auto whole = static_cast<size_t>(size);
    if (budget_ != nullptr && !budget_->Reserve(size)) return false;
    room_.Make(whole, bytes_, storage_);
    return true;
  }

 private:
  ReadRoom* budget_;
  LibraryRoom& room_;
  std::string& bytes_;
  std::vector<char>& storage_;
};

}  // namespace

size_t HeldRoom(const AnalysedSource& source) {
  size_t room = source.text.buffer.capacity() + source.text.undecoded.capacity() +
                source.export_bytes.capacity();
  for (const PreparedText& prepared : source.prepared) {
    for (const std::string& part : prepared.parts) room += part.capacity();
  }
  // A library's directory: its entries cost memory of their own, however
  // small their data, so a library made of empty entries is counted in full.
  const LibrarySources& library = source.library;
  room += library.library.entries.capacity() * sizeof(PblEntry) +
          (library.datawindows.capacity() + library.exports.capacity()) * sizeof(PblEntry*) +
          library.library.storage.capacity();
  for (const PblEntry& entry : library.library.entries) room += entry.error.capacity();
  return room;
}

void GiveBackRoom(AnalysedSource& source) {
  std::string().swap(source.text.buffer);
  std::string().swap(source.text.undecoded);
  std::string().swap(source.export_bytes);
  std::vector<PreparedText>().swap(source.prepared);
  source.library = {};
}

void AnalyseListedSource(FileServices& files, const RunOptions& options, const Path& name,
                         AnalysedSource& result, ReadRoom* room, LibraryRoom* library_room) {
  result.name = name;
  result.path = options.folder / name;
  result.report_name = ReportPathText(name);
  result.is_library = options.libraries && IsLibraryPath(name);
  result.other_export =
      options.uses && !result.is_library && !IsDataWindowSourceName(result.report_name);
  result.uses.uses.clear();
  result.export_bytes.clear();
  if (result.is_library) {
    std::optional<LibraryReadRoom> library_read;
    if (library_room != nullptr) {
      library_read.emplace(room, *library_room, result.text.buffer, result.library.library.storage);
    }
    result.read = ReadLibrarySources(files, result.path, result.text.buffer, options.largest_source,
                                     result.library, library_read ? &*library_read : room);
    // The entries hold their data: the file's bytes are not needed any more.
    std::string().swap(result.text.buffer);
  } else {
    result.read = ReadSource(files, result.path, result.text, options.largest_source, room);
  }
  // A file read half-way gives nothing to analyse.
  if (result.is_library || !result.read.ok()) return;
  if (options.uses) ScanExportUses(result.report_name, result.text, result.uses, result.encoding);
  if (!result.other_export) {
    AnalyseSource(result.report_name, result.text, result.analysis, options.details);
  }
}

void AnalyseLibraryEntry(const RunOptions& options, const Path& library_name,
                         const LibrarySources& library, const PblEntry& entry,
                         AnalysedSource& result) {
  // An entry's name becomes a path in reports and in Error_files: one that
  // is no plain file name (a separator, "..") is refused, never followed.
  const std::string name_problem = ExportFileNameProblem(entry.name);
  result.name = library_name / (name_problem.empty()
                                    ? Path(std::u8string(entry.name.begin(), entry.name.end()))
                                    : Path("?"));
  result.path = options.folder / result.name;
  result.report_name = ReportPathText(result.name);
  result.is_library = false;
  result.other_export = options.uses && !IsDataWindowSourceName(entry.name);
  result.uses.uses.clear();
  result.export_bytes.clear();
  result.read = EntrySourceText(library, entry, result.text);
  if (!name_problem.empty()) {
    result.read = FileStatus::Failed("the entry \"" + entry.name +
                                     "\" cannot be a file name: " + name_problem);
  }
  if (!result.read.ok()) return;
  if (options.uses) ScanExportUses(result.report_name, result.text, result.uses, result.encoding);
  if (result.other_export) return;
  AnalyseSource(result.report_name, result.text, result.analysis, options.details);
  const bool failed = result.analysis.outcome == SourceOutcome::NoTableBlock ||
                      result.analysis.outcome == SourceOutcome::UnbalancedBlock;
  // Only a failed DataWindow is copied into Error_files, as its export.
  if (failed && options.copy_failed) {
    if (std::string problem = PblExportFileBytes(library.library, entry, result.export_bytes);
        !problem.empty()) {
      result.read = FileStatus::Failed(problem);
    }
  }
}

void ScanExportUses(std::string_view report_name, const SourceText& text, ObjectUses& uses,
                    ExportEncoding& encoding) {
  ScanUses(report_name, text, uses);
  // A pass over the whole text: only for an export that has a value to decode.
  if (!uses.uses.empty()) encoding = EncodingOf(text.buffer);
}

}  // namespace colvane
