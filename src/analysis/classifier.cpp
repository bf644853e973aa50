// Source classification: the DataWindow's name from the header line, where
// "retrieve" first stands in the body, and whether the body has a table block.
#include "analysis/classifier.h"

#include <algorithm>

#include "analysis/text_primitives.h"

namespace colvane {
namespace {

void TakeDataWindowName(RunState& state, std::string_view header) {
  const std::string_view file_name = state.CurrentFile;
  // The file name less its last four characters (".srd") is the fall-back.
  std::string_view name = SubText(file_name, 1, std::max<TextPos>(0, TextLength(file_name) - 4));
  // The text between the second "$" of the header line and the first "." after it.
  const TextPos first_dollar = FindFrom(1, header, "$", IgnoreCase);
  const TextPos second_dollar = FindFrom(first_dollar + 1, header, "$", IgnoreCase);
  if (first_dollar != 0 && second_dollar != 0) {
    const TextPos dot = FindFrom(second_dollar, header, ".", Exact);
    if (dot != 0) name = SubText(header, second_dollar + 1, dot - second_dollar - 1);
  }
  state.DataWindowName.assign(name);
}

}  // namespace

SourceKind ClassifySource(RunState& state, const SourceText& source) {
  TakeDataWindowName(state, source.header);
  const std::string_view body = source.body;
  if (const TextPos retrieve = FindFrom(1, body, "retrieve", IgnoreCase); retrieve != 0) {
    state.RetrievePos = retrieve;
  }
  const TextPos table = FindFrom(1, body, "table", IgnoreCase);
  if (table == 0) return KindNone;
  const TextPos dbname = FindFrom(1, body, "dbname", IgnoreCase);
  return dbname != 0 && table < dbname ? KindTable : KindNone;
}

}  // namespace colvane
