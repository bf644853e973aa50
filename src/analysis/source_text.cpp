// Reading a source text.
#include "analysis/source_text.h"

#include "analysis/text_primitives.h"

namespace colvane {

void SplitSourceText(SourceText& source) {
  std::string_view all = source.buffer;
  source.empty_file = all.empty();
  size_t end = all.find_first_of("\r\n");
  if (end == std::string_view::npos) {
    source.header = all;
    source.body = {};
    return;
  }
  source.header = all.substr(0, end);
  size_t body_start = end + 1;
  if (all[end] == '\r' && body_start < all.size() && all[body_start] == '\n') ++body_start;
  source.body = TrimSpaces(all.substr(body_start));
}

FileStatus ReadSourceText(FileServices& files, const Path& path, SourceText& source) {
  FileStatus status = files.ReadWholeFile(path, source.buffer);
  if (!status.ok()) source.buffer.clear();
  SplitSourceText(source);
  return status;
}

}  // namespace colvane
