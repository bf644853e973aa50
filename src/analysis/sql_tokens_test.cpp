// The SQL tokenizer: the kinds of tokens, and text that never closes.
#include "analysis/sql_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace colvane {
namespace {

// Each token as "kind:text", parted by blanks.
std::string Tokens(std::string_view sql) {
  std::vector<SqlToken> tokens;
  TokenizeSql(sql, tokens);
  std::string out;
  for (const SqlToken& token : tokens) {
    // Indexed by the enum's value, so the order here must follow SqlTokenKind; a kind added in the
    // middle there needs its label at the same place.
    static constexpr const char* kNames[] = {"w", "q", "s",  "n", "a",  "(", ")", ",",
                                             ".", "*", "::", "=", "op", "{", "}"};
    if (!out.empty()) out += ' ';
    out += kNames[static_cast<int>(token.kind)];
    out += ':';
    // A label and its text can look alike: a dot prints as ".:." and a cast as ":::::", the label
    // "::", the colon and the text "::". Strings print with their quotes, quoted names without.
    out += token.text;
  }
  return out;
}

TEST(SqlTokens, KindsAndTextsThatNeverClose) {
  struct Case {
    const char* sql;
    const char* tokens;
  };
  for (const Case& c : std::vector<Case>{
           {"select \"a b\".[c]", "w:select q:a b .:. q:c"},
           {"x = 'it''s' || N'n' -- rest\r\ny /* z */ 1.5e-3",
            "w:x =:= s:'it''s' op:|| s:N'n' w:y n:1.5e-3"},
           {":arg @v ? x::int t.*", "a::arg a:@v a:? w:x ::::: w:int w:t .:. *:*"},
           {"a *= b =* c <> d >= e == f", "w:a op:*= w:b op:=* w:c op:<> w:d op:>= w:e op:== w:f"},
           {"{fn ucase(x)}", "{:{ w:fn w:ucase (:( w:x ):) }:}"},
           {"'open", "s:'open"},
           {"\"open", "q:open"},
           {"[open", "q:open"},
           {"a /* open", "w:a"},
       }) {
    // EXPECT_EQ lets the later cases run after a mismatch, and the SQL text added to the message
    // tells which case failed.
    EXPECT_EQ(Tokens(c.sql), c.tokens) << c.sql;
  }
}

}  // namespace
}  // namespace colvane
