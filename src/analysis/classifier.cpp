// Source classification: the DataWindow's name from the header line, and
// whether the body has a table block.
#include "analysis/classifier.h"

#include <algorithm>
#include <cstring>

#include "analysis/text_primitives.h"

namespace colvane {

std::string_view DataWindowName(std::string_view file_name, std::string_view header) {
  const TextPos first_dollar = FindFrom(1, header, "$", IgnoreCase);
  const TextPos second_dollar = FindFrom(first_dollar + 1, header, "$", IgnoreCase);
  if (first_dollar != 0 && second_dollar != 0) {
    const TextPos dot = FindFrom(second_dollar, header, ".", Exact);
    if (dot != 0) return SubText(header, second_dollar + 1, dot - second_dollar - 1);
  }
  // A source from a subfolder or a library is named with the folders before
  // it, "/" between them: the DataWindow is named after the file alone.
  file_name.remove_prefix(file_name.rfind('/') + 1);
  return SubText(file_name, 1, std::max<TextPos>(0, TextLength(file_name) - 4));
}

namespace {

// Whether `at` lies on an export directive line (one whose first character
// other than blanks and TABs is "$"). A comment line such as
// "$PBExportComments$by dbname of the table" must not decide the file's kind;
// the table-block reader skips those lines, too.
bool OnDirectiveLine(std::string_view body, size_t at) {
  size_t first = at;  // the line's first character other than blanks and TABs
  for (size_t i = at; i > 0 && body[i - 1] != '\r' && body[i - 1] != '\n'; --i) {
    if (body[i - 1] != ' ' && body[i - 1] != '\t') first = i - 1;
  }
  return body[first] == '$';
}

}  // namespace

SourceKind ClassifySource(const SourceText& source) {
  // Both words hold a "b": one pass over the b's of the body, in either case,
  // finds the first of each, where a search for each word would read the
  // text ahead of "table" twice. A "dbname" cannot overlap a "table" that
  // follows it (it has no "t"), so the first hit of either word is the first
  // of the two in the text.
  const std::string_view body = source.body;
  const char* data = body.data();
  const size_t end = body.size();
  auto next_b = [&](size_t from, char b) {
    const void* hit = from < end ? std::memchr(data + from, b, end - from) : nullptr;
    return hit == nullptr ? end : static_cast<size_t>(static_cast<const char*>(hit) - data);
  };
  auto word_at = [&](size_t at, std::string_view lower_word) {
    if (at > end || end - at < lower_word.size()) return false;
    for (size_t i = 0; i < lower_word.size(); ++i) {
      if ((static_cast<unsigned char>(data[at + i]) | 0x20) !=
          static_cast<unsigned char>(lower_word[i])) {
        return false;
      }
    }
    return true;
  };
  bool table = false;
  size_t lower = next_b(0, 'b');
  size_t upper = next_b(0, 'B');
  for (;;) {
    const size_t hit = std::min(lower, upper);
    if (hit == end) return KindNone;
    if (!table && hit >= 2 && word_at(hit - 2, "table")) {
      table = !OnDirectiveLine(body, hit - 2);
    } else if (hit >= 1 && word_at(hit - 1, "dbname") && !OnDirectiveLine(body, hit - 1)) {
      return table ? KindTable : KindNone;
    }
    if (lower == hit) {
      lower = next_b(hit + 1, 'b');
    } else {
      upper = next_b(hit + 1, 'B');
    }
  }
}

}  // namespace colvane
