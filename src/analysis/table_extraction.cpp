// Table-block extraction: one linear scan of the body in the export's syntax.
#include "analysis/table_extraction.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace colvane {
namespace {

enum CharClass : unsigned char { kOther, kWord, kWhite, kQuote, kOpen, kClose, kLineEnd };

constexpr std::array<CharClass, 256> kClasses = [] {
  std::array<CharClass, 256> classes{};
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kWord;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kWord;
  for (int c = '0'; c <= '9'; ++c) classes[c] = kWord;
  classes['_'] = kWord;
  classes['.'] = kWord;
  classes[' '] = kWhite;
  classes['\t'] = kWhite;
  classes['\r'] = kLineEnd;
  classes['\n'] = kLineEnd;
  classes['"'] = kQuote;
  classes['('] = kOpen;
  classes[')'] = kClose;
  return classes;
}();

inline CharClass ClassOf(char c) { return kClasses[static_cast<unsigned char>(c)]; }
inline bool IsWhite(char c) { return ClassOf(c) == kWhite || ClassOf(c) == kLineEnd; }

// The body and a cursor in it; every step moves the cursor forwards only.
struct Scan {
  std::string_view text;
  size_t pos = 0;

  bool AtEnd() const { return pos >= text.size(); }
  char Here() const { return text[pos]; }

  // True, with the cursor past it, when `c` stands at the cursor after optional white space.
  bool TakeAfterWhite(char c) {
    size_t at = pos;
    while (at < text.size() && IsWhite(text[at])) ++at;
    if (at >= text.size() || text[at] != c) return false;
    pos = at + 1;
    return true;
  }

  // The word at the cursor, the cursor past it.
  std::string_view TakeWord() {
    const size_t start = pos;
    while (!AtEnd() && ClassOf(Here()) == kWord) ++pos;
    return text.substr(start, pos - start);
  }

  // At an opening `"`: moves past the string's closing `"` and returns the
  // text between the quotes, as written. False at a string that never closes.
  bool TakeQuoted(std::string_view& inside) {
    const size_t start = pos + 1;
    size_t from = start;
    for (;;) {
      const void* hit =
          from < text.size() ? std::memchr(text.data() + from, '"', text.size() - from) : nullptr;
      if (hit == nullptr) {
        pos = text.size();
        return false;
      }
      const size_t quote = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
      // A "~" escapes the one character after it: the quote is escaped when an
      // odd number of "~" stand right before it inside the string.
      size_t tildes = 0;
      while (quote - tildes > start && text[quote - tildes - 1] == '~') ++tildes;
      if (tildes % 2 == 0) {
        inside = text.substr(start, quote - start);
        pos = quote + 1;
        return true;
      }
      from = quote + 1;
    }
  }

  bool SkipQuoted() {
    std::string_view inside;
    return TakeQuoted(inside);
  }
};

// Equal to `lower_word` (lower-case letters) in any letter case.
bool IsWord(std::string_view word, std::string_view lower_word) {
  if (word.size() != lower_word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if ((static_cast<unsigned char>(word[i]) | 0x20) != static_cast<unsigned char>(lower_word[i])) {
      return false;
    }
  }
  return true;
}

// The bytes that can matter while the block is located: a line end (the next
// line may be a directive), a quote, and the "t" of a word "table". Every
// other byte is passed over in a tight loop.
constexpr std::array<bool, 256> kLocateStops = [] {
  std::array<bool, 256> stops{};
  for (unsigned char c : {'\r', '\n', '"', 't', 'T'}) stops[c] = true;
  return stops;
}();

// Moves the cursor past the "(" of the table block. False when there is none.
bool LocateBlock(Scan& scan) {
  const std::string_view text = scan.text;
  const size_t end = text.size();
  size_t pos = 0;
  bool line_start = true;
  while (pos < end) {
    if (line_start) {
      line_start = false;
      while (pos < end && ClassOf(text[pos]) == kWhite) ++pos;
      if (pos < end && text[pos] == '$') {
        // An export directive: skipped up to its line end, quotes included.
        while (pos < end && ClassOf(text[pos]) != kLineEnd) ++pos;
      }
      continue;
    }
    while (pos < end && !kLocateStops[static_cast<unsigned char>(text[pos])]) ++pos;
    if (pos >= end) break;
    const char c = text[pos];
    if (ClassOf(c) == kLineEnd) {
      line_start = true;
      ++pos;
    } else if (c == '"') {
      scan.pos = pos;
      if (!scan.SkipQuoted()) return false;
      pos = scan.pos;
    } else if (pos > 0 && ClassOf(text[pos - 1]) == kWord) {
      ++pos;  // a "t" inside a longer word, as in "htmltable"
    } else {
      scan.pos = pos;
      if (IsWord(scan.TakeWord(), "table") && scan.TakeAfterWhite('(')) return true;
      pos = scan.pos;
    }
  }
  scan.pos = end;
  return false;
}

// The value after a name attribute's "=", at the cursor: a quoted string or
// the characters up to the first white space or ")". A "(" in an unquoted
// value stands outside any quoted string, so it counts in `depth`.
bool TakeNameValue(Scan& scan, size_t& depth, std::string_view& value) {
  if (!scan.AtEnd() && scan.Here() == '"') {
    if (!scan.TakeQuoted(value)) return false;
    value = value.substr(0, std::min(value.find_first_of("\t\r\n"), value.size()));
    return true;
  }
  const size_t start = scan.pos;
  while (!scan.AtEnd() && !IsWhite(scan.Here()) && scan.Here() != ')') {
    if (scan.Here() == '(') ++depth;
    ++scan.pos;
  }
  value = scan.text.substr(start, scan.pos - start);
  return true;
}

// The bytes that can matter inside the block: quotes, parentheses, and the
// first letter of a word "column" or "name".
constexpr std::array<bool, 256> kBlockStops = [] {
  std::array<bool, 256> stops{};
  for (unsigned char c : {'"', '(', ')', 'c', 'C', 'n', 'N'}) stops[c] = true;
  return stops;
}();

// After the block's "(": reads up to the ")" that balances it, adding the
// names of its entries. False when it never balances.
bool ReadBlock(Scan& scan, std::vector<std::string_view>& names) {
  const std::string_view text = scan.text;
  size_t depth = 1;       // parentheses open since the block's own "("
  bool in_entry = false;  // the group at depth 2 is a column entry
  bool named = false;     // the entry's first name attribute has been read
  std::string_view name;  // its value
  while (!scan.AtEnd()) {
    while (scan.pos < text.size() && !kBlockStops[static_cast<unsigned char>(text[scan.pos])]) {
      ++scan.pos;
    }
    if (scan.AtEnd()) break;
    switch (ClassOf(scan.Here())) {
      case kQuote:
        if (!scan.SkipQuoted()) return false;
        break;
      case kOpen:
        ++depth;
        ++scan.pos;
        break;
      case kClose:
        ++scan.pos;
        if (--depth == 0) return true;
        if (depth == 1 && in_entry) {
          in_entry = false;
          if (!name.empty()) names.push_back(name);
        }
        break;
      default: {
        if (scan.pos > 0 && ClassOf(text[scan.pos - 1]) == kWord) {
          ++scan.pos;  // a letter inside a longer word, as in "dbname"
          break;
        }
        const std::string_view word = scan.TakeWord();
        if (depth == 1 && IsWord(word, "column") && scan.TakeAfterWhite('=') &&
            scan.TakeAfterWhite('(')) {
          ++depth;
          in_entry = true;
          named = false;
          name = {};
        } else if (in_entry && depth == 2 && !named && IsWord(word, "name") &&
                   scan.TakeAfterWhite('=')) {
          named = true;
          if (!TakeNameValue(scan, depth, name)) return false;
        }
        break;
      }
    }
  }
  return false;
}

}  // namespace

TableBlockStatus FindTableColumns(std::string_view body, std::vector<std::string_view>& names) {
  names.clear();
  Scan scan{body};
  if (!LocateBlock(scan)) return TableBlockStatus::NoBlock;
  if (ReadBlock(scan, names)) return TableBlockStatus::Read;
  names.clear();
  return TableBlockStatus::Unbalanced;
}

}  // namespace colvane
