// The first step of every file's analysis: the DataWindow's name from the
// header line, and whether the body declares its columns in a table block.
#pragma once

#include <cstdint>
#include <string_view>

#include "analysis/source_text.h"

namespace colvane {

// Kind of data source of a file; 16-bit as the exports' tooling has it.
enum SourceKind : std::int16_t {
  KindTable = 3,   // the columns come from the table block
  KindNone = -22,  // no table block the classifier recognises; the run skips the file
};

// The text between the header line's second "$" and the first "." after it;
// the last part of `file_name` (after its last "/") less its last four
// characters (".srd") when the header holds no such text, as in the exports of
// a library folder. A view into `header` or `file_name`.
std::string_view DataWindowName(std::string_view file_name, std::string_view header);

// KindTable when the first "table" of the body stands ahead of its first
// "dbname", neither counted on export directive lines (lines whose first
// character other than blanks and TABs is "$"); KindNone otherwise, and for
// an empty file.
SourceKind ClassifySource(const SourceText& source);

}  // namespace colvane
