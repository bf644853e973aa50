// Table-block extraction; not reached while every file classifies as KindNone.
#include "analysis/table_extraction.h"

namespace colvane {

bool FindTableColumns(std::string_view body, std::vector<std::string_view>& names) {
  (void)body;
  names.clear();
  return false;
}

void ExtractTableColumns(RunState& state, RunServices services, const Path& folder,
                         const Path& file_name, const SourceText& source) {
  (void)state, (void)services, (void)folder, (void)file_name, (void)source;
}

}  // namespace colvane
