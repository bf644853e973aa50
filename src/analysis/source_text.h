// One .srd file as the analysis reads it: its header line and its body, both
// views into one buffer that is read once per file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_services.h"

namespace colvane {

struct SourceText {
  std::string buffer;       // the file's text; reused from file to file
  std::string_view header;  // the first line, without its line end
  std::string_view body;    // everything after that line end, blanks trimmed at both edges
  bool empty_file = true;   // nothing at all was read: there is no first line
  // The table block's column names, views into `buffer`: filled by
  // ExtractTableColumns for a KindTable file, its room reused from file to file.
  std::vector<std::string_view> column_names;
};

// Splits `source.buffer` into header and body. The header line ends at the
// first CR LF, LF or lone CR.
void SplitSourceText(SourceText& source);

// Reads the file once into `source` and splits it. On failure the source is
// left empty (a file read half-way gives nothing to analyse).
FileStatus ReadSourceText(FileServices& files, const Path& path, SourceText& source);

}  // namespace colvane
