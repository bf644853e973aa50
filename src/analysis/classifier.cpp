// Source classification: the DataWindow's name from the header line, and
// whether the body has a table block.
#include "analysis/classifier.h"

#include <algorithm>

#include "analysis/text_primitives.h"

namespace colvane {

std::string_view DataWindowName(std::string_view file_name, std::string_view header) {
  const TextPos first_dollar = FindFrom(1, header, "$", IgnoreCase);
  const TextPos second_dollar = FindFrom(first_dollar + 1, header, "$", IgnoreCase);
  if (first_dollar != 0 && second_dollar != 0) {
    const TextPos dot = FindFrom(second_dollar, header, ".", Exact);
    if (dot != 0) return SubText(header, second_dollar + 1, dot - second_dollar - 1);
  }
  return SubText(file_name, 1, std::max<TextPos>(0, TextLength(file_name) - 4));
}

namespace {

// Position of the first `word` of the body that is not on an export directive
// line (one whose first character other than blanks and TABs is "$"), or 0.
// A comment line such as "$PBExportComments$by dbname of the table" must not
// decide the file's kind; the table-block reader skips those lines, too.
TextPos FindOutsideDirectives(std::string_view body, std::string_view word) {
  TextPos from = 1;
  for (;;) {
    const TextPos at = FindFrom(from, body, word, IgnoreCase);
    if (at == 0) return 0;
    const size_t hit = static_cast<size_t>(at - 1);
    size_t first = hit;  // the line's first character other than blanks and TABs
    for (size_t i = hit; i > 0 && body[i - 1] != '\r' && body[i - 1] != '\n'; --i) {
      if (body[i - 1] != ' ' && body[i - 1] != '\t') first = i - 1;
    }
    if (body[first] != '$') return at;
    const size_t next_line = body.find_first_of("\r\n", hit);
    if (next_line == std::string_view::npos) return 0;
    from = static_cast<TextPos>(next_line) + 2;
  }
}

}  // namespace

SourceKind ClassifySource(const SourceText& source) {
  const std::string_view body = source.body;
  const TextPos table = FindOutsideDirectives(body, "table");
  if (table == 0) return KindNone;
  const TextPos dbname = FindOutsideDirectives(body, "dbname");
  return dbname != 0 && table < dbname ? KindTable : KindNone;
}

}  // namespace colvane
