// The reader of computed fields' expressions, in the DataWindow's own
// expression syntax: strings in either quote, "~" escaping inside them.
#include "analysis/computed_references.h"

namespace colvane {
namespace {

// Finds the column entries an expression names in one pass from left to right: strings are stepped
// over, runs of word characters are cut out, and each run that passes the bare-word tests is
// looked up among the entries. Rows are only appended, one per use, so repeats stay and earlier
// rows are untouched.
bool IsWordChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
         u == '$' || u == '#' || u == '%' || u >= 0x80;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void AppendComputedReferences(std::string_view expression, const std::vector<ColumnText>& columns,
                              std::vector<TableReference>& rows) {
  const size_t n = expression.size();
  size_t i = 0;
  while (i < n) {
    const char c = expression[i];
    if (c == '"' || c == '\'') {
      // The character after "~" is stepped over unread, so an escaped quote doesn't end the
      // string. Unclosed, `i` may pass `n`, which ends the outer loop.
      for (++i; i < n && expression[i] != c; ++i) {
        if (expression[i] == '~') ++i;
      }
      ++i;
      continue;
    }
    if (!IsWordChar(c)) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < n && IsWordChar(expression[i])) ++i;
    const std::string_view word = expression.substr(start, i - start);
    size_t after = i;
    while (after < n && (expression[after] == ' ' || expression[after] == '\t' ||
                         expression[after] == '\r' || expression[after] == '\n')) {
      ++after;
    }
    // A dot counts only when it touches the word; a "(" may follow blanks, so `sum (x)` is still a
    // call.
    const bool dotted =
        (start > 0 && expression[start - 1] == '.') || (i < n && expression[i] == '.');
    const bool call = after < n && expression[after] == '(';
    if (dotted || call || IsDigit(word.front()) || word.front() == '#') continue;
    for (const ColumnText& column : columns) {
      if (!column.name.has_value() || !column.dbname.has_value() || !SameName(*column.name, word)) {
        continue;
      }
      rows.push_back({{}, {}, ReferenceRole::Computed});
      SplitColumnName(*column.dbname, rows.back().table, rows.back().column);
      // The first entry that has both the name and a dbname wins, so a word gives at most one row.
      break;
    }
  }
}

}  // namespace colvane
