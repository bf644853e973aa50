// Reading and analysing one listed source.
#include "run/listed_source.h"

#include "platform/path_text.h"
#include "run/source_reading.h"

namespace colvane {

void AnalyseListedSource(FileServices& files, const Path& folder, const Path& name,
                         bool libraries, AnalysedSource& result) {
  result.path = folder / name;
  result.report_name = NameText(name);
  result.is_library = libraries && IsLibraryPath(name);
  if (result.is_library) {
    result.read = ReadLibrarySources(files, result.path, result.text.buffer, result.library);
    return;
  }
  result.read = ReadSource(files, result.path, result.text);
  // A file read half-way gives nothing to analyse.
  if (result.read.ok()) AnalyseSource(result.report_name, result.text, result.analysis);
}

}  // namespace colvane
