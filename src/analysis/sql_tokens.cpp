// The SQL tokenizer: one forward pass over the text.
#include "analysis/sql_tokens.h"

#include "analysis/table_references.h"

namespace colvane {
namespace {

// Splits SQL text into tokens by looking at the current character and the one after it, and gives
// two helpers that read a finished token as a name part or a keyword. The branches of the main
// loop are tried in order, so a form that needs two characters, such as N' or ::, is tested before
// one that would take its first character alone. Every branch moves the position forward, so the
// loop ends on any input. Token texts are views, so the SQL text must outlive the tokens.
bool IsWordStart(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Bytes from 0x80 up count as letters, so a UTF-8 name stays in one word without being decoded.
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == '#' || u >= 0x80;
}

bool IsWordPart(char c) {
  const auto u = static_cast<unsigned char>(c);
  return IsWordStart(c) || (u >= '0' && u <= '9') || u == '$' || u == '@';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The position after the character that closes what opened at `from - 1`;
// the end of the text when nothing closes it. A doubled closer inside stands
// for one when `doubled` says so.
size_t SkipTo(std::string_view sql, size_t from, char closer, bool doubled) {
  for (size_t i = from; i < sql.size(); ++i) {
    if (sql[i] != closer) continue;
    // In 'it''s' the quote after "it" has another behind it, so both are passed and the scan ends
    // at the last one.
    if (doubled && i + 1 < sql.size() && sql[i + 1] == closer) {
      ++i;
      continue;
    }
    return i + 1;
  }
  return sql.size();
}

}  // namespace

void AppendNamePart(const SqlToken& token, std::string& out) {
  if (token.kind == SqlTokenKind::QuotedName) {
    out += token.text;
  } else {
    AppendUnquotedName(token.text, out);
  }
}

bool IsKeyword(const SqlToken& token, std::string_view upper) {
  // A quoted name never matches, so "select" in quotes stays a name. Equal sizes also keep the
  // index below inside both texts.
  if (token.kind != SqlTokenKind::Word || token.text.size() != upper.size()) return false;
  for (size_t i = 0; i < upper.size(); ++i) {
    char c = token.text[i];
    // Only the token's letter is folded, so a lower-case letter in `upper` would match nothing.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    if (c != upper[i]) return false;
  }
  return true;
}

void TokenizeSql(std::string_view sql, std::vector<SqlToken>& tokens) {
  tokens.clear();
  size_t i = 0;
  const size_t n = sql.size();
  const auto add = [&](SqlTokenKind kind, size_t start, size_t end) {
    tokens.push_back({kind, sql.substr(start, end - start)});
    i = end;
  };
  while (i < n) {
    const char c = sql[i];
    // The '\0' stands in at the end of the text, so a last "*" or "=" still gets its own kind
    // without a read past the end.
    const char next = i + 1 < n ? sql[i + 1] : '\0';
    if (IsSpace(c)) {
      ++i;
    } else if (c == '-' && next == '-') {
      while (i < n && sql[i] != '\n' && sql[i] != '\r') ++i;
    } else if (c == '/' && next == '*') {
      const size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? n : end + 2;
    } else if (c == '\'') {
      add(SqlTokenKind::String, i, SkipTo(sql, i + 1, '\'', true));
    } else if ((c == 'N' || c == 'n') && next == '\'') {
      add(SqlTokenKind::String, i, SkipTo(sql, i + 2, '\'', true));
    } else if (c == '"' || c == '[' || c == '`') {
      const char closer = c == '[' ? ']' : c;
      const size_t end = SkipTo(sql, i + 1, closer, c == '"');
      // Steps back over the closer only if one is there: "open without its end keeps its last
      // letter. The first test covers a lone opener at the end, which would otherwise count as its
      // own closer.
      const size_t inside_end = end > i + 1 && sql[end - 1] == closer ? end - 1 : end;
      // Pushed without `add`, since the text is shorter than the span that is consumed.
      tokens.push_back({SqlTokenKind::QuotedName, sql.substr(i + 1, inside_end - i - 1)});
      i = end;
    } else if (IsWordStart(c)) {
      size_t end = i + 1;
      while (end < n && IsWordPart(sql[end])) ++end;
      add(SqlTokenKind::Word, i, end);
    } else if (IsDigit(c) || (c == '.' && IsDigit(next))) {
      size_t end = i + 1;
      // A sign belongs to the number only right after an e: 1.5e-3 is one token, while 1-3 gives
      // three.
      while (end < n && (IsDigit(sql[end]) || sql[end] == '.' || IsWordPart(sql[end]) ||
                         ((sql[end] == '+' || sql[end] == '-') &&
                          (sql[end - 1] == 'e' || sql[end - 1] == 'E')))) {
        ++end;
      }
      add(SqlTokenKind::Number, i, end);
    } else if (c == ':' && next == ':') {
      add(SqlTokenKind::Cast, i, i + 2);
    } else if ((c == ':' || c == '@') && IsWordStart(next)) {
      size_t end = i + 2;
      while (end < n && IsWordPart(sql[end])) ++end;
      add(SqlTokenKind::Argument, i, end);
    } else if (c == '?') {
      add(SqlTokenKind::Argument, i, i + 1);
    } else if (c == '(') {
      add(SqlTokenKind::Open, i, i + 1);
    } else if (c == ')') {
      add(SqlTokenKind::Close, i, i + 1);
    } else if (c == ',') {
      add(SqlTokenKind::Comma, i, i + 1);
    } else if (c == '.') {
      add(SqlTokenKind::Dot, i, i + 1);
    } else if (c == '{') {
      add(SqlTokenKind::BraceOpen, i, i + 1);
    } else if (c == '}') {
      add(SqlTokenKind::BraceClose, i, i + 1);
    } else if (c == '*' && next != '=') {
      add(SqlTokenKind::Star, i, i + 1);
    } else if (c == '=' && next != '*' && next != '=') {
      add(SqlTokenKind::Equals, i, i + 1);
    } else {
      // Operators of two characters stay one token: *=, =*, <>, <=, >=, !=, ||.
      const bool pair = (c == '*' && next == '=') || (c == '=' && (next == '*' || next == '=')) ||
                        (c == '<' && (next == '>' || next == '=')) || (c == '>' && next == '=') ||
                        (c == '!' && next == '=') || (c == '|' && next == '|');
      add(SqlTokenKind::Operator, i, i + (pair ? 2 : 1));
    }
  }
}

}  // namespace colvane
