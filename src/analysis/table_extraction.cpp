// Table-block extraction: one linear scan of the body in the export's syntax.
#include "analysis/table_extraction.h"
#include "analysis/column_details.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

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

// The helpers that both passes call are inlined into each, as they were into
// the names-only pass when it was the only one: a call per name costs it.
#if defined(__GNUC__)
#define COLVANE_PASS_INLINE [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define COLVANE_PASS_INLINE __forceinline
#else
#define COLVANE_PASS_INLINE inline
#endif

// The bytes that can matter while the block is located: a line end (the next
// line may be a directive), a quote, and the "t" of a word "table". Every
// other byte is passed over in a tight loop.
constexpr std::array<bool, 256> kLocateStops = [] {
  std::array<bool, 256> stops{};
  for (unsigned char c : {'\r', '\n', '"', 't', 'T'}) stops[c] = true;
  return stops;
}();

// Moves the cursor past the "(" of the table block. False when there is none.
COLVANE_PASS_INLINE bool LocateBlock(Scan& scan) {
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
COLVANE_PASS_INLINE bool TakeNameValue(Scan& scan, size_t& depth, std::string_view& value) {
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

// The same with the details read too: also the first letter of each
// attribute they take (dbname, type, key, identity, initial, update...,
// values, retrieve, procedure, arguments). A word that starts with another
// letter is none of them, wherever it stands.
constexpr std::array<bool, 256> kDetailStops = [] {
  std::array<bool, 256> stops = kBlockStops;
  for (const char c : std::string_view("dtkiuvrpa")) {
    stops[static_cast<unsigned char>(c)] = true;
    stops[static_cast<unsigned char>(c - ('a' - 'A'))] = true;
  }
  return stops;
}();

// A bare value at the cursor, read ahead without moving the cursor: up to
// white space, a `"` (which the pass reads as a string) or a ")" that no "("
// of the value balances. Every "(" and ")" in it is one the pass counts too.
std::string_view PeekBareValue(const Scan& scan) {
  size_t open = 0;
  size_t at = scan.pos;
  for (; at < scan.text.size(); ++at) {
    const CharClass c = ClassOf(scan.text[at]);
    if (c == kWhite || c == kLineEnd || c == kQuote) break;
    if (c == kOpen) ++open;
    if (c == kClose) {
      if (open == 0) break;
      --open;
    }
  }
  return scan.text.substr(scan.pos, at - scan.pos);
}

// After an attribute's "=": its value. A quoted one is taken, as the pass
// would skip it; a bare one is only read ahead. False at a string that never
// closes.
bool ReadValue(Scan& scan, RawValue& value) {
  value.present = true;
  if (!scan.AtEnd() && scan.Here() == '"') {
    value.quoted = true;
    return scan.TakeQuoted(value.text);
  }
  value.text = PeekBareValue(scan);
  return true;
}

// The attributes the details read, at an entry's level and at the block's.
template <typename Owner>
struct Attribute {
  std::string_view word;
  RawValue Owner::*value;
};

constexpr Attribute<ColumnDetails> kColumnAttributes[] = {
    {"dbname", &ColumnDetails::dbname}, {"type", &ColumnDetails::type},
    {"key", &ColumnDetails::key},       {"identity", &ColumnDetails::identity},
    {"update", &ColumnDetails::update}, {"updatewhereclause", &ColumnDetails::updatewhereclause},
    {"values", &ColumnDetails::values}, {"initial", &ColumnDetails::initial},
};

constexpr Attribute<DataWindowDetails> kBlockAttributes[] = {
    {"retrieve", &DataWindowDetails::retrieve},
    {"procedure", &DataWindowDetails::procedure},
    {"update", &DataWindowDetails::update_table},
    {"updatewhere", &DataWindowDetails::updatewhere},
    {"updatekeyinplace", &DataWindowDetails::updatekeyinplace},
    {"arguments", &DataWindowDetails::arguments_text},
};

template <typename Owner, size_t kCount>
RawValue* AttributeOf(const Attribute<Owner> (&attributes)[kCount], Owner& owner,
                      std::string_view word) {
  for (const Attribute<Owner>& attribute : attributes) {
    if (IsWord(word, attribute.word)) return &(owner.*attribute.value);
  }
  return nullptr;
}

// A group's first item is the argument's name, its second the type.
void AddArgumentItem(RetrievalArgument& argument, size_t item, RawValue value) {
  RawValue* slot = item == 0 ? &argument.name : item == 1 ? &argument.type : nullptr;
  if (slot != nullptr && !slot->present) *slot = value;
}

// At the "(" of an arguments= list: its groups and its whole text, read
// ahead on a copy of the cursor with the pass's own rules.
void ReadArguments(Scan list, DataWindowDetails& details) {
  const size_t start = list.pos;
  size_t depth = 0;
  size_t item = 0;  // items are parted by "," within a group
  while (!list.AtEnd()) {
    const char c = list.Here();
    switch (ClassOf(c)) {
      case kOpen:
        ++list.pos;
        if (++depth == 2) {
          details.arguments.emplace_back();
          item = 0;
        }
        break;
      case kClose:
        ++list.pos;
        if (--depth == 0) {
          details.arguments_text.text = list.text.substr(start, list.pos - start);
          return;
        }
        break;
      case kQuote: {
        RawValue value{{}, true, true};
        if (!list.TakeQuoted(value.text)) return;
        if (depth == 2) AddArgumentItem(details.arguments.back(), item, value);
        break;
      }
      case kWhite:
      case kLineEnd:
        ++list.pos;
        break;
      default: {
        if (depth != 2 || c == ',') {
          if (depth == 2) ++item;
          ++list.pos;
          break;
        }
        const size_t from = list.pos;
        while (!list.AtEnd() && list.Here() != ',' &&
               (ClassOf(list.Here()) == kWord || ClassOf(list.Here()) == kOther)) {
          ++list.pos;
        }
        AddArgumentItem(details.arguments.back(), item,
                        {list.text.substr(from, list.pos - from), true, false});
        break;
      }
    }
  }
}

// A word the pass did not take as an entry or a name, at `depth`: the details
// attribute it may begin. False at a quoted value that never closes.
bool ReadDetail(Scan& scan, std::string_view word, size_t depth, bool in_entry,
                DataWindowDetails& details) {
  RawValue* value = nullptr;
  if (in_entry && depth == 2) {
    value = AttributeOf(kColumnAttributes, details.columns.back(), word);
  } else if (depth == 1) {
    value = AttributeOf(kBlockAttributes, details, word);
  }
  if (value == nullptr || value->present || !scan.TakeAfterWhite('=')) return true;
  if (value == &details.arguments_text) {
    value->present = true;
    if (!scan.AtEnd() && scan.Here() == '(') ReadArguments(scan, details);
    return true;
  }
  return ReadValue(scan, *value);
}

// What the names-only pass gathers besides the names: nothing.
struct NoDetails {};

// After the block's "(": reads up to the ")" that balances it, adding the
// names of its entries, and with `details` their details and the block's.
// False when it never balances. The names-only pass is compiled on its own,
// with none of the details' work in it.
template <typename Details = NoDetails>
bool ReadBlock(Scan& scan, std::vector<std::string_view>& names, Details* details = nullptr) {
  constexpr bool kDetails = !std::is_same_v<Details, NoDetails>;
  const std::string_view text = scan.text;
  size_t depth = 1;       // parentheses open since the block's own "("
  bool in_entry = false;  // the group at depth 2 is a column entry
  bool named = false;     // the entry's first name attribute has been read
  std::string_view name;  // its value
  while (!scan.AtEnd()) {
    {
      // Every byte that cannot start what is sought is passed over.
      const std::array<bool, 256>& stops = kDetails ? kDetailStops : kBlockStops;
      while (scan.pos < text.size() && !stops[static_cast<unsigned char>(text[scan.pos])]) {
        ++scan.pos;
      }
      if (scan.AtEnd()) break;
    }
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
        if (ClassOf(scan.Here()) != kWord ||
            (scan.pos > 0 && ClassOf(text[scan.pos - 1]) == kWord)) {
          ++scan.pos;  // no word starts here, as inside "dbname"
          break;
        }
        const std::string_view word = scan.TakeWord();
        if (depth == 1 && IsWord(word, "column") && scan.TakeAfterWhite('=') &&
            scan.TakeAfterWhite('(')) {
          ++depth;
          in_entry = true;
          named = false;
          name = {};
          if constexpr (kDetails) details->columns.emplace_back();
        } else if (in_entry && depth == 2 && !named && IsWord(word, "name") &&
                   scan.TakeAfterWhite('=')) {
          named = true;
          if constexpr (kDetails) {
            details->columns.back().name.present = true;
            details->columns.back().name.quoted = !scan.AtEnd() && scan.Here() == '"';
          }
          if (!TakeNameValue(scan, depth, name)) return false;
          if constexpr (kDetails) details->columns.back().name.text = name;
        } else if constexpr (kDetails) {
          if (!ReadDetail(scan, word, depth, in_entry, *details)) return false;
        }
        break;
      }
    }
  }
  return false;
}

// The bytes that can matter after the block, by where the scan stands: inside
// other groups only quotes and parentheses; outside any group the first letter
// of a word "compute" too; inside a compute( group that of "name" and
// "expression" too. Most bytes stop nothing, which keeps this pass cheap.
constexpr std::array<bool, 256> StopsFor(std::string_view letters) {
  std::array<bool, 256> stops{};
  for (unsigned char c : {'"', '(', ')'}) stops[c] = true;
  for (char c : letters) stops[static_cast<unsigned char>(c)] = true;
  return stops;
}
constexpr std::array<bool, 256> kNestedStops = StopsFor("");
constexpr std::array<bool, 256> kOutsideStops = StopsFor("cC");
constexpr std::array<bool, 256> kComputeStops = StopsFor("nNeE");

// From the end of the table block to the end of the body: the compute(
// groups that stand outside any other group.
void ReadComputes(Scan scan, std::vector<ComputedDetails>& computes) {
  const std::string_view text = scan.text;
  size_t depth = 0;
  bool in_compute = false;
  while (!scan.AtEnd()) {
    const std::array<bool, 256>& stops = depth == 0                 ? kOutsideStops
                                         : in_compute && depth == 1 ? kComputeStops
                                                                    : kNestedStops;
    while (scan.pos < text.size() && !stops[static_cast<unsigned char>(text[scan.pos])]) {
      ++scan.pos;
    }
    if (scan.AtEnd()) return;
    switch (ClassOf(scan.Here())) {
      case kQuote:
        if (!scan.SkipQuoted()) return;
        break;
      case kOpen:
        ++depth;
        ++scan.pos;
        break;
      case kClose:
        ++scan.pos;
        if (depth > 0) --depth;
        if (depth == 0) in_compute = false;
        break;
      default: {
        if (scan.pos > 0 && ClassOf(text[scan.pos - 1]) == kWord) {
          ++scan.pos;
          break;
        }
        const std::string_view word = scan.TakeWord();
        if (word.empty()) {
          ++scan.pos;
        } else if (depth == 0 && IsWord(word, "compute") && scan.TakeAfterWhite('(')) {
          depth = 1;
          in_compute = true;
          computes.emplace_back();
        } else if (in_compute && depth == 1) {
          RawValue* value = IsWord(word, "name")         ? &computes.back().name
                            : IsWord(word, "expression") ? &computes.back().expression
                                                         : nullptr;
          if (value != nullptr && !value->present && scan.TakeAfterWhite('=') &&
              !ReadValue(scan, *value)) {
            return;
          }
        }
        break;
      }
    }
  }
}

}  // namespace

bool ReadTableBlock(std::string_view body, std::vector<std::string_view>& names,
                    DataWindowDetails& details, bool computes) {
  // Emptied with the room of its vectors kept, from file to file.
  const auto clear = [&] {
    names.clear();
    std::vector<ColumnDetails> columns = std::move(details.columns);
    std::vector<RetrievalArgument> arguments = std::move(details.arguments);
    std::vector<ComputedDetails> computes = std::move(details.computes);
    columns.clear();
    arguments.clear();
    computes.clear();
    details = {};
    details.columns = std::move(columns);
    details.arguments = std::move(arguments);
    details.computes = std::move(computes);
  };
  clear();
  Scan scan{body};
  if (LocateBlock(scan) && ReadBlock(scan, names, &details)) {
    if (computes) ReadComputes(scan, details.computes);
    return true;
  }
  clear();
  return false;
}

void FindSelectTables(std::string_view select, std::vector<std::string_view>& tables) {
  tables.clear();
  Scan scan{select};
  size_t depth = 0;
  size_t group = 0;    // the depth inside the TABLE group being read; 0 outside one
  bool named = false;  // its name has been read
  while (!scan.AtEnd()) {
    switch (ClassOf(scan.Here())) {
      case kQuote:
        if (!scan.SkipQuoted()) return;
        break;
      case kOpen:
        ++depth;
        ++scan.pos;
        break;
      case kClose:
        ++scan.pos;
        if (depth == group) group = 0;
        if (depth > 0) --depth;
        break;
      case kWord: {
        const std::string_view word = scan.TakeWord();
        if (group == 0 && IsWord(word, "table") && scan.TakeAfterWhite('(')) {
          group = ++depth;
          named = false;
        } else if (group != 0 && depth == group && !named && IsWord(word, "name") &&
                   scan.TakeAfterWhite('=') && scan.TakeAfterWhite('"')) {
          named = true;
          --scan.pos;  // back on the quote that opens the value
          std::string_view table;
          if (!scan.TakeQuoted(table)) return;
          tables.push_back(table);
        }
        break;
      }
      default:
        ++scan.pos;
        break;
    }
  }
}

TableBlockStatus FindTableColumns(std::string_view body, std::vector<std::string_view>& names) {
  names.clear();
  Scan scan{body};
  if (!LocateBlock(scan)) return TableBlockStatus::NoBlock;
  if (ReadBlock(scan, names)) return TableBlockStatus::Read;
  names.clear();
  return TableBlockStatus::Unbalanced;
}

}  // namespace colvane
