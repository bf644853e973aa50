// Reading and analysing one listed source.
#include "run/listed_source.h"

#include "platform/path_text.h"
#include "run/source_reading.h"

namespace colvane {

void AnalyseListedSource(FileServices& files, const RunOptions& options, const Path& name,
                         AnalysedSource& result) {
  result.path = options.folder / name;
  result.report_name = NameText(name);
  result.is_library = options.libraries && IsLibraryPath(name);
  if (result.is_library) {
    result.read = ReadLibrarySources(files, result.path, result.text.buffer,
                                     options.largest_source, result.library);
    return;
  }
  result.read = ReadSource(files, result.path, result.text, options.largest_source);
  // A file read half-way gives nothing to analyse.
  if (result.read.ok()) AnalyseSource(result.report_name, result.text, result.analysis, options.details);
}

}  // namespace colvane
