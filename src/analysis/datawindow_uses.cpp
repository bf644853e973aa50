// The uses scanner: one pass of a small lexer over an export's body, and two
// sets of rules over its tokens, one for scripts and one for DataWindow sources.
#include "analysis/datawindow_uses.h"

#include <array>
#include <cstring>

#include "analysis/classifier.h"

namespace colvane {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsWord(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (LowerAscii(text[i]) != lower_word[i]) return false;
  }
  return true;
}

// PowerScript names hold letters, digits and _ $ # %, and "-" after their
// first character; bytes beyond ASCII are kept inside a name so that a name
// in UTF-8 or a code page stays whole.
// A table, since every byte of an export passes through these tests.
enum : unsigned char { kStartsWord = 1, kInWord = 2 };
constexpr std::array<unsigned char, 256> kCharClass = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const bool starts = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#' || c == '%' ||
                        c >= 0x80;
    table[c] =
        static_cast<unsigned char>((starts ? kStartsWord | kInWord : 0) | (c == '-' ? kInWord : 0));
  }
  return table;
}();
bool StartsWord(char c) { return (kCharClass[static_cast<unsigned char>(c)] & kStartsWord) != 0; }
bool InWord(char c) { return (kCharClass[static_cast<unsigned char>(c)] & kInWord) != 0; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

enum class TokenType { Word, Literal, Punct, LineEnd, End };

struct Token {
  TokenType type = TokenType::End;
  std::string_view raw;   // the token as it stands (a literal with its quotes)
  std::string_view text;  // a literal's text between its quotes; the token itself otherwise
  bool Is(char punct) const { return type == TokenType::Punct && raw[0] == punct; }
  bool IsWord(std::string_view lower_word) const {
    return type == TokenType::Word && colvane::IsWord(text, lower_word);
  }
};

// Comments and blanks never reach the rules; neither do export directive
// lines, nor the line end after a continuation "&". Nothing here recurses:
// a nested comment is a depth count.
class Lexer {
 public:
  Lexer(std::string_view text, bool literals_span_lines)
      : text_(text), literals_span_lines_(literals_span_lines) {}

  Token Next() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (IsBlank(c)) {
        ++pos_;
        continue;
      }
      if (IsLineEnd(c)) {
        const size_t start = pos_;
        SkipLineEnd();
        line_start_ = true;
        return {TokenType::LineEnd, text_.substr(start, pos_ - start),
                text_.substr(start, pos_ - start)};
      }
      if (line_start_) {
        line_start_ = false;
        if (c == '$') {
          SkipToLineEnd();
          continue;
        }
      }
      if (c == '/' && At(pos_ + 1) == '/') {
        SkipToLineEnd();
        continue;
      }
      if (c == '/' && At(pos_ + 1) == '*') {
        SkipBlockComment();
        continue;
      }
      if (c == '"' || c == '\'') return ReadLiteral(c);
      if (c == '&' && ContinuesOnNextLine()) continue;
      const size_t start = pos_;
      if (StartsWord(c)) {
        while (pos_ < text_.size() && InWord(text_[pos_])) ++pos_;
        const std::string_view word = text_.substr(start, pos_ - start);
        return {TokenType::Word, word, word};
      }
      ++pos_;
      return {TokenType::Punct, text_.substr(start, 1), text_.substr(start, 1)};
    }
    return {TokenType::End, {}, {}};
  }

 private:
  char At(size_t at) const { return at < text_.size() ? text_[at] : '\0'; }

  void SkipLineEnd() {
    if (text_[pos_] == '\r' && At(pos_ + 1) == '\n') ++pos_;
    ++pos_;
  }

  void SkipToLineEnd() {
    while (pos_ < text_.size() && !IsLineEnd(text_[pos_])) ++pos_;
  }

  void SkipBlockComment() {
    size_t depth = 0;
    while (pos_ < text_.size()) {
      if (text_[pos_] == '/' && At(pos_ + 1) == '*') {
        ++depth;
        pos_ += 2;
      } else if (text_[pos_] == '*' && At(pos_ + 1) == '/') {
        pos_ += 2;
        if (--depth == 0) return;
      } else {
        ++pos_;
      }
    }
  }

  Token ReadLiteral(char quote) {
    const size_t start = pos_++;
    while (pos_ < text_.size()) {
      // Most of a literal is none of the characters that end or escape it.
      const char* at = text_.data() + pos_;
      const char* end = text_.data() + text_.size();
      while (at < end && *at != quote && *at != '~' && *at != '\r' && *at != '\n') ++at;
      pos_ = static_cast<size_t>(at - text_.data());
      if (pos_ == text_.size()) break;
      const char c = text_[pos_];
      if (c == quote) {
        ++pos_;
        return {TokenType::Literal, text_.substr(start, pos_ - start),
                text_.substr(start + 1, pos_ - start - 2)};
      }
      if (IsLineEnd(c) && !literals_span_lines_) break;
      // "~" escapes the next character, but never a script line's end.
      if (c == '~' && pos_ + 1 < text_.size() &&
          (literals_span_lines_ || !IsLineEnd(text_[pos_ + 1]))) {
        ++pos_;
      }
      ++pos_;
    }
    // Never closed: no literal, and nothing a rule takes as one.
    return {TokenType::Punct, text_.substr(start, pos_ - start), text_.substr(start, 1)};
  }

  // An "&" with nothing but blanks or a // comment after it on its line: the
  // statement goes on into the next line, which is then no statement's start.
  bool ContinuesOnNextLine() {
    size_t at = pos_ + 1;
    while (at < text_.size() && IsBlank(text_[at])) ++at;
    const bool comment = At(at) == '/' && At(at + 1) == '/';
    if (at < text_.size() && !IsLineEnd(text_[at]) && !comment) return false;
    pos_ = at;
    SkipToLineEnd();
    if (pos_ < text_.size()) SkipLineEnd();
    return true;
  }

  std::string_view text_;
  bool literals_span_lines_;
  size_t pos_ = 0;
  bool line_start_ = true;
};

// Appends a token to a control's name as it stands, blanks left out.
void AppendToken(const Token& token, std::string& control) { control += token.raw; }

// Script rules: statements, and the type blocks that define controls.
class ScriptScanner {
 public:
  ScriptScanner(Lexer& lexer, std::vector<DataWindowUse>& uses) : lexer_(lexer), uses_(uses) {}

  void Run() {
    Token token = lexer_.Next();
    bool statement_start = true;
    while (token.type != TokenType::End) {
      if (statement_start) {
        statement_start = false;
        token = Statement(token);
        continue;
      }
      statement_start = token.type == TokenType::LineEnd || token.Is(';') || token.IsWord("then") ||
                        token.IsWord("else");
      token = lexer_.Next();
    }
  }

 private:
  // Reads what the statement starting with `first` may be; returns the first
  // token it has not taken, which the caller looks at as any other.
  Token Statement(const Token& first) {
    // THEN and ELSE are taken as any token: a statement starts after them.
    if (first.type != TokenType::Word || first.IsWord("then") || first.IsWord("else")) {
      return first;
    }
    if (first.IsWord("end")) {
      const Token next = lexer_.Next();
      if (!next.IsWord("type")) return next;
      in_type_ = false;
      return lexer_.Next();
    }
    if (first.IsWord("global")) {
      const Token next = lexer_.Next();
      return next.IsWord("type") ? TypeBlock(true) : next;
    }
    if (first.IsWord("type")) return TypeBlock(false);
    if (first.IsWord("string") && in_type_) return Property();
    return Assignment(first);
  }

  // After "type": `X from ...` opens the block of X.
  Token TypeBlock(bool global) {
    const Token name = lexer_.Next();
    if (name.type != TokenType::Word) return name;
    const Token from = lexer_.Next();
    if (!from.IsWord("from")) return from;
    in_type_ = true;
    type_control_ = global ? std::string_view() : name.text;
    return lexer_.Next();
  }

  // After "string" in a type block: `dataobject = "d_x"`.
  Token Property() {
    const Token name = lexer_.Next();
    if (!name.IsWord("dataobject")) return name;
    const Token equals = lexer_.Next();
    if (!equals.Is('=')) return equals;
    const Token value = lexer_.Next();
    if (value.type == TokenType::Literal && !value.text.empty()) {
      uses_.push_back({UseKind::Control, std::string(type_control_), value.text, true});
    }
    return value.type == TokenType::Literal ? lexer_.Next() : value;
  }

  // A reference, `a.b[i].c`, then "=" when it ends in DataObject.
  Token Assignment(const Token& first) {
    std::string control(first.raw);
    size_t before_last = 0;  // where ".DataObject" would begin in `control`
    bool last_is_dataobject = first.IsWord("dataobject");
    Token next = lexer_.Next();
    for (;;) {
      if (next.Is('.')) {
        const Token member = lexer_.Next();
        if (member.type != TokenType::Word) return member;
        before_last = control.size();
        control += '.';
        AppendToken(member, control);
        last_is_dataobject = member.IsWord("dataobject");
        next = lexer_.Next();
        continue;
      }
      if (next.Is('[')) {
        control += '[';
        size_t depth = 1;
        while (depth > 0) {
          next = lexer_.Next();
          if (next.type == TokenType::End || next.type == TokenType::LineEnd || next.Is(';')) {
            return next;
          }
          if (next.Is('[')) ++depth;
          if (next.Is(']')) --depth;
          AppendToken(next, control);
        }
        last_is_dataobject = false;
        next = lexer_.Next();
        continue;
      }
      break;
    }
    if (!last_is_dataobject || !next.Is('=')) return next;
    control.resize(before_last);
    const Token value = lexer_.Next();
    if (value.type == TokenType::End || value.type == TokenType::LineEnd || value.Is(';')) {
      return value;  // nothing assigned: not a statement at all
    }
    if (value.type == TokenType::Literal) {
      const Token after = lexer_.Next();
      const bool alone = after.type == TokenType::End || after.type == TokenType::LineEnd ||
                         after.Is(';') || after.IsWord("else");
      if (!alone) {
        uses_.push_back({UseKind::Dynamic, std::move(control), {}, false});
      } else if (!value.text.empty()) {
        uses_.push_back({UseKind::Script, std::move(control), value.text, true});
      }
      return after;
    }
    uses_.push_back({UseKind::Dynamic, std::move(control), {}, false});
    return value;
  }

  Lexer& lexer_;
  std::vector<DataWindowUse>& uses_;
  bool in_type_ = false;
  std::string_view type_control_;
};

// DataWindow source rules: the attributes of each top-level entry.
void ScanDataWindowSource(Lexer& lexer, std::vector<DataWindowUse>& uses) {
  size_t depth = 0;
  std::string_view keyword;     // the word before the open entry's "("
  std::string_view entry_name;  // its name=, once seen
  bool entry_named = false;
  size_t entry_uses = 0;       // the first use of the open entry
  Token previous;              // the token before `token`
  std::string_view attribute;  // the attribute name read so far at depth 1
  auto close_entry = [&] {
    for (size_t i = entry_uses; i < uses.size(); ++i) uses[i].control = entry_name;
  };
  Token token = lexer.Next();
  while (token.type != TokenType::End) {
    if (token.type == TokenType::LineEnd) {
      token = lexer.Next();
      continue;
    }
    if (token.Is('(')) {
      if (depth++ == 0) {
        keyword = previous.type == TokenType::Word ? previous.text : std::string_view();
        entry_name = {};
        entry_named = false;
        entry_uses = uses.size();
      }
    } else if (token.Is(')')) {
      if (depth > 0 && --depth == 0) close_entry();
    } else if (depth == 1 && token.type == TokenType::Word) {
      // `dddw.name` is one attribute name: words joined by dots with nothing between.
      const bool joined = previous.Is('.') && !attribute.empty() &&
                          attribute.data() + attribute.size() + 1 == token.raw.data();
      attribute = joined
                      ? std::string_view(attribute.data(), attribute.size() + 1 + token.raw.size())
                      : token.raw;
    } else if (depth == 1 && token.Is('=') && previous.type == TokenType::Word &&
               !attribute.empty()) {
      const Token value = lexer.Next();
      const bool read = value.type == TokenType::Literal || value.type == TokenType::Word;
      const std::string_view name = attribute;
      attribute = {};
      previous = token;
      if (!read) {
        token = value;
        continue;
      }
      const bool quoted = value.type == TokenType::Literal;
      if (IsWord(name, "name")) {
        if (!entry_named) entry_name = value.text;
        entry_named = true;
      } else if (!value.text.empty() && IsWord(name, "dddw.name")) {
        uses.push_back({UseKind::Dddw, {}, value.text, quoted});
      } else if (!value.text.empty() && IsWord(name, "dataobject") && IsWord(keyword, "report")) {
        uses.push_back({UseKind::Report, {}, value.text, quoted});
      }
      previous = value;
      token = lexer.Next();
      continue;
    }
    if (token.type != TokenType::Word && !token.Is('.')) attribute = {};
    previous = token;
    token = lexer.Next();
  }
  // An entry that is never closed still gives its uses.
  if (depth > 0) close_entry();
}

// Whether `text` holds `lower_word` in any letter case, found through its
// letter at `rare` (one that few other words hold), so that most of the text
// is passed over by memchr.
bool ContainsIgnoringCase(std::string_view text, std::string_view lower_word, size_t rare) {
  const char* data = text.data();
  const size_t size = text.size();
  for (const char letter : {lower_word[rare], static_cast<char>(lower_word[rare] - 'a' + 'A')}) {
    for (size_t from = rare; from < size;) {
      const void* hit = std::memchr(data + from, letter, size - from);
      if (hit == nullptr) break;
      const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - data);
      if (at + lower_word.size() - rare <= size &&
          IsWord(text.substr(at - rare, lower_word.size()), lower_word)) {
        return true;
      }
      from = at + 1;
    }
  }
  return false;
}

}  // namespace

std::string_view UseKindName(UseKind how) {
  switch (how) {
    case UseKind::Control:
      return "control";
    case UseKind::Script:
      return "script";
    case UseKind::Dddw:
      return "dddw";
    case UseKind::Report:
      return "report";
    case UseKind::Dynamic:
      return "dynamic";
  }
  return {};
}

bool IsDataWindowSourceName(std::string_view file_name) {
  return file_name.size() >= 4 && IsWord(file_name.substr(file_name.size() - 4), ".srd");
}

void ScanUses(std::string_view file_name, const SourceText& text, ObjectUses& result) {
  // Every export's header has the DataWindow's form: "$", a tag, "$", the name.
  result.object = DataWindowName(file_name, text.header);
  result.uses.clear();
  const bool datawindow_source = IsDataWindowSourceName(file_name);
  // Every rule reads the word DataObject or the attribute dddw.name; a text
  // without either has no use, and most texts are passed over so.
  const bool dataobject = ContainsIgnoringCase(text.body, "dataobject", 6);
  if (!dataobject && !(datawindow_source && ContainsIgnoringCase(text.body, "dddw.name", 3))) {
    return;
  }
  Lexer lexer(text.body, datawindow_source);
  if (datawindow_source) {
    ScanDataWindowSource(lexer, result.uses);
  } else {
    ScriptScanner(lexer, result.uses).Run();
  }
}

}  // namespace colvane
