// A tolerant tokenizer of SQL text: every input gives tokens to its end, a
// string, comment or quoted name that never closes running to the end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace colvane {

enum class SqlTokenKind : unsigned char {
  Word,        // an identifier or a keyword
  QuotedName,  // "x", [x] or `x`; the text is the inside
  String,      // '...', N'...' included
  Number,
  Argument,  // :name, @name, ?
  Open,      // (
  Close,     // )
  Comma,
  Dot,
  Star,
  Cast,       // ::
  Equals,     // = alone
  Operator,   // any other operator or punctuation, *= and =* included
  BraceOpen,  // { of an ODBC escape
  BraceClose,
};

struct SqlToken {
  SqlTokenKind kind = SqlTokenKind::Operator;
  std::string_view text;  // a view into the SQL text
};

// The tokens of `sql` in order, comments and white space left out; `tokens`
// is replaced, its room kept.
void TokenizeSql(std::string_view sql, std::vector<SqlToken>& tokens);

// Appends a Word or QuotedName token as a name part without its quotes.
void AppendNamePart(const SqlToken& token, std::string& out);

// A word equal to `upper` (upper-case ASCII letters) in any letter case.
bool IsKeyword(const SqlToken& token, std::string_view upper);

}  // namespace colvane
