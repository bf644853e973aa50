// Reading and analysing one listed source.
#include "run/listed_source.h"

#include "platform/path_text.h"
#include "run/source_reading.h"

namespace colvane {

void AnalyseListedSource(FileServices& files, const RunOptions& options, const Path& name,
                         AnalysedSource& result) {
  result.path = options.folder / name;
  result.report_name = ReportPathText(name);
  result.is_library = options.libraries && IsLibraryPath(name);
  result.other_export =
      options.uses && !result.is_library && !IsDataWindowSourceName(result.report_name);
  result.uses.uses.clear();
  if (result.is_library) {
    result.read = ReadLibrarySources(files, result.path, result.text.buffer, options.largest_source,
                                     result.library);
    return;
  }
  result.read = ReadSource(files, result.path, result.text, options.largest_source);
  // A file read half-way gives nothing to analyse.
  if (!result.read.ok()) return;
  if (options.uses) ScanExportUses(result.report_name, result.text, result.uses, result.encoding);
  if (!result.other_export) {
    AnalyseSource(result.report_name, result.text, result.analysis, options.details);
  }
}

void ScanExportUses(std::string_view report_name, const SourceText& text, ObjectUses& uses,
                    ExportEncoding& encoding) {
  ScanUses(report_name, text, uses);
  // A pass over the whole text: only for an export that has a value to decode.
  if (!uses.uses.empty()) encoding = EncodingOf(text.buffer);
}

}  // namespace colvane
