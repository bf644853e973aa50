// Reading and analysing one listed source, or one entry of a listed library.
#include "run/listed_source.h"

#include "analysis/library_export.h"
#include "platform/path_text.h"
#include "run/source_reading.h"

namespace colvane {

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
          (library.datawindows.capacity() + library.exports.capacity()) * sizeof(PblEntry*);
  for (const PblEntry& entry : library.library.entries) {
    room += entry.data.capacity() + entry.error.capacity();
  }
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
                         AnalysedSource& result, ReadRoom* room) {
  result.name = name;
  result.path = options.folder / name;
  result.report_name = ReportPathText(name);
  result.is_library = options.libraries && IsLibraryPath(name);
  result.other_export =
      options.uses && !result.is_library && !IsDataWindowSourceName(result.report_name);
  result.uses.uses.clear();
  result.export_bytes.clear();
  if (result.is_library) {
    result.read = ReadLibrarySources(files, result.path, result.text.buffer, options.largest_source,
                                     result.library, room);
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
