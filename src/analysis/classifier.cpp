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

SourceKind ClassifySource(const SourceText& source) {
  const std::string_view body = source.body;
  const TextPos table = FindFrom(1, body, "table", IgnoreCase);
  if (table == 0) return KindNone;
  const TextPos dbname = FindFrom(1, body, "dbname", IgnoreCase);
  return dbname != 0 && table < dbname ? KindTable : KindNone;
}

}  // namespace colvane
