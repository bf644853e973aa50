// The PBSELECT reader: one pass over the text with an explicit stack of its
// groups, then the values' dotted names resolved through each query's aliases.
#include "analysis/pbselect_reader.h"

#include "analysis/sql_tokens.h"

namespace colvane {
namespace {

// Kinds of group the reader stores something for. Any other parenthesis, such as VERSION( or ARG(,
// becomes Other, so it still has a frame that its ")" can pop.
enum class Group : unsigned char {
  Other,
  Select,
  Table,
  Column,
  Compute,
  Join,
  Where,
  Having,
  GroupBy,
  Order,
};

// One open parenthesis. It holds indexes, not pointers, because the query list and each query's
// own lists can move in memory as they grow.
struct Frame {
  Group group = Group::Other;
  int query = -1;    // the query the group belongs to
  size_t index = 0;  // its element in the query's list
  // A PBSELECT group that closed directly inside this one: the groups after
  // it (ORDER, GROUP, ARG) are its query's, as the painter writes them.
  int closed_query = -1;
};

// The dot counts as a word character, so an unquoted value such as dbo.t is taken whole. Bytes
// from 0x80 up keep UTF-8 letters together, and the unsigned cast is needed because plain char may
// be signed.
bool IsWordChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
         u == '.' || u >= 0x80;
}

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

Group GroupOf(std::string_view word) {
  const SqlToken token{SqlTokenKind::Word, word};
  if (IsKeyword(token, "PBSELECT")) return Group::Select;
  if (IsKeyword(token, "TABLE")) return Group::Table;
  if (IsKeyword(token, "COLUMN")) return Group::Column;
  if (IsKeyword(token, "COMPUTE")) return Group::Compute;
  if (IsKeyword(token, "JOIN")) return Group::Join;
  if (IsKeyword(token, "WHERE")) return Group::Where;
  if (IsKeyword(token, "HAVING")) return Group::Having;
  if (IsKeyword(token, "GROUP")) return Group::GroupBy;
  if (IsKeyword(token, "ORDER")) return Group::Order;
  return Group::Other;
}

class Reader {
 public:
  Reader(std::string_view text, PbSelect& select) : text_(text), select_(select) {}

  // Each branch moves the cursor forward, so the loop ends on any input. Word() takes at least the
  // character that was just tested.
  void Read() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (IsWordChar(c)) {
        Word();
      } else if (c == '(') {
        ++pos_;
        // A bare "(" needs a frame too, or its ")" would close the group around it.
        frames_.push_back({Group::Other, CurrentQuery()});
      } else if (c == ')') {
        ++pos_;
        Close();
      } else if (c == '"' || c == '\'') {
        std::string ignored;
        // A string that is no attribute's value is skipped whole, so parentheses inside it don't
        // disturb the stack.
        TakeString(ignored);
      } else {
        ++pos_;
      }
    }
  }

 private:
  // The query of the innermost PBSELECT group, or of the one that has just
  // closed inside the innermost group; after the outer one closes, the
  // groups that follow it are still its.
  int CurrentQuery() const {
    // Searches from the innermost frame outwards. Within a frame closed_query is tested first, so
    // a query that just closed there wins over the one the frame itself opened.
    for (size_t f = frames_.size(); f-- > 0;) {
      if (frames_[f].closed_query >= 0) return frames_[f].closed_query;
      if (frames_[f].group == Group::Select) return frames_[f].query;
    }
    // With no PBSELECT frame left, groups fall to query 0. This is how ARG or ORDER written after
    // the outer ")" still finds its query; -1 means no query has been opened yet.
    return select_.queries.empty() ? -1 : 0;
  }

  void Close() {
    // A surplus ")" is ignored, since the painter's text can hold one after the outer query has
    // already closed.
    if (frames_.empty()) return;
    // Copied, not referenced, because pop_back destroys the frame.
    const Frame closed = frames_.back();
    frames_.pop_back();
    if (closed.group == Group::Select && !frames_.empty()) {
      frames_.back().closed_query = closed.query;
    }
  }

  PbSelectQuery* Query(int query) {
    // The pointer is valid only until the next OpenQuery, which may reallocate the list.
    return query < 0 ? nullptr : &select_.queries[static_cast<size_t>(query)];
  }

  // Looks past white space for the given character. The cursor moves only on a match, so a caller
  // can try "(" and then "=" from the same place.
  bool TakeAfterWhite(char c) {
    size_t at = pos_;
    while (at < text_.size() && IsWhite(text_[at])) ++at;
    if (at >= text_.size() || text_[at] != c) return false;
    pos_ = at + 1;
    return true;
  }

  void SkipWhite() {
    while (pos_ < text_.size() && IsWhite(text_[pos_])) ++pos_;
  }

  // At a quote: the string's value with its escapes decoded, the cursor past it.
  void TakeString(std::string& value) {
    value.clear();
    const char quote = text_[pos_++];
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == quote) return;
      // Only a tilde before a quote or another tilde is an escape: ~"t~" gives "t" with its
      // quotes, and the escaped quote doesn't end the string. Before any other character, or at
      // the end of the text, the tilde is kept.
      if (c == '~' && pos_ < text_.size()) {
        const char escaped = text_[pos_];
        if (escaped == '"' || escaped == '~' || escaped == '\'') {
          value += escaped;
          ++pos_;
          continue;
        }
      }
      value += c;
    }
  }

  std::string_view TakeWord() {
    // Gives a view into the text, empty when the cursor isn't on a word character.
    const size_t start = pos_;
    while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  int OpenQuery(int parent) {
    select_.queries.emplace_back();
    select_.queries.back().parent = parent;
    return static_cast<int>(select_.queries.size()) - 1;
  }

  // Called with the cursor just past "(". The group's element is added at once and its attributes
  // fill it in later, so a group without attributes still leaves an empty element.
  void OpenGroup(Group group) {
    const int query = CurrentQuery();
    PbSelectQuery* owner = Query(query);
    Frame frame{group, query, 0};
    switch (group) {
      case Group::Select:
        // A PBSELECT( met here without NEST= becomes a child of the current query, but no
        // condition's nest points to it. OpenQuery may move the queries, so owner must not be
        // dereferenced after this.
        frame.query = OpenQuery(query);
        break;
      case Group::Table:
        // The index is the size before the append: the second TABLE of a query gets 1.
        if (owner != nullptr) frame.index = owner->tables.size(), owner->tables.emplace_back();
        break;
      case Group::Column:
      case Group::Compute:
        if (owner != nullptr) {
          frame.index = owner->items.size();
          owner->items.push_back({{}, group == Group::Compute});
        }
        break;
      case Group::Join:
        if (owner != nullptr) frame.index = owner->joins.size(), owner->joins.emplace_back();
        break;
      case Group::Where:
        if (owner != nullptr) frame.index = owner->wheres.size(), owner->wheres.emplace_back();
        break;
      case Group::Having:
        if (owner != nullptr) frame.index = owner->havings.size(), owner->havings.emplace_back();
        break;
      case Group::GroupBy:
        if (owner != nullptr) frame.index = owner->groups.size(), owner->groups.emplace_back();
        break;
      case Group::Order:
        if (owner != nullptr) frame.index = owner->orders.size(), owner->orders.emplace_back();
        break;
      case Group::Other:
        break;
    }
    // Without a query there is no list to fill, so the group is only kept for matching its ")".
    if (owner == nullptr && group != Group::Select) frame.group = Group::Other;
    frames_.push_back(frame);
  }

  // Copies the text, so callers must record a value here before moving it into its slot.
  void Use(const Frame& frame, ReferenceRole role, bool expression, const std::string& text) {
    select_.uses.push_back({frame.query, role, expression, text});
  }

  // Handles a word by what follows it: "(" opens a group, "=" gives an attribute, and anything
  // else drops the word.
  void Word() {
    const std::string_view word = TakeWord();
    if (TakeAfterWhite('(')) {
      const Group group = GroupOf(word);
      if (group == Group::Select && frames_.empty() && !select_.queries.empty()) {
        frames_.push_back({Group::Other, 0});  // a second outer query: not read
        return;
      }
      // Only sets the flag; the code below still opens a frame for the parenthesis.
      if (IsKeyword({SqlTokenKind::Word, word}, "DISTINCT")) {
        if (PbSelectQuery* query = Query(CurrentQuery())) query->distinct = true;
      }
      // No query exists yet at this point, so the outer one gets index 0, the index CurrentQuery
      // falls back to.
      if (group == Group::Select && frames_.empty()) {
        frames_.push_back({Group::Select, OpenQuery(-1)});
        return;
      }
      OpenGroup(group);
      return;
    }
    if (!TakeAfterWhite('=')) return;
    SkipWhite();
    if (pos_ >= text_.size()) return;
    std::string value;
    if (text_[pos_] == '"' || text_[pos_] == '\'') {
      TakeString(value);
    } else {
      const size_t start = pos_;
      const std::string_view bare = TakeWord();
      // The word is tested first because TakeAfterWhite consumes the "(". A value that merely
      // starts with some other word goes on as a bare value, like yes in ASC=yes.
      if (GroupOf(bare) == Group::Select && TakeAfterWhite('(')) return Nest();
      if (bare.empty()) {
        // No value follows the "=". The cursor stays on that character for Read, so in "X= )" the
        // ")" still closes its group.
        pos_ = start;
        return;
      }
      value.assign(bare);
    }
    // Attribute reads the top frame, so it needs a non-empty stack.
    if (frames_.empty()) return;
    Attribute(word, std::move(value));
  }

  // NEST=PBSELECT( inside a WHERE or HAVING group.
  void Nest() {
    const int query = CurrentQuery();
    // Opened before the owner is looked up, because growing the list would leave an earlier
    // pointer dangling.
    const int nested = OpenQuery(query);
    if (!frames_.empty()) {
      const Frame& frame = frames_.back();
      PbSelectQuery* owner = Query(frame.query);
      if (owner != nullptr && frame.group == Group::Where) owner->wheres[frame.index].nest = nested;
      if (owner != nullptr && frame.group == Group::Having)
        owner->havings[frame.index].nest = nested;
    }
    // Pushed last, since growing the stack may move the frame that was referred to above.
    frames_.push_back({Group::Select, nested});
  }

  // Stores a value in the element of the innermost group and records those that can hold names as
  // uses. Attributes a group doesn't know are ignored.
  void Attribute(std::string_view name, std::string value) {
    const Frame& frame = frames_.back();
    PbSelectQuery* query = Query(frame.query);
    if (query == nullptr) return;
    const SqlToken word{SqlTokenKind::Word, name};
    switch (frame.group) {
      case Group::Table: {
        PbSelectTable& table = query->tables[frame.index];
        // The first non-empty NAME stays; later ones are neither stored nor recorded.
        if (IsKeyword(word, "NAME") && table.name.empty()) {
          Use(frame, ReferenceRole::Table, false, value);
          table.name = std::move(value);
        } else if (IsKeyword(word, "ALIAS")) {
          table.alias = std::move(value);
        }
        break;
      }
      case Group::Column:
      case Group::Compute:
        if (IsKeyword(word, "NAME")) {
          // A COMPUTE is marked as an expression to be scanned, a COLUMN as a single name.
          Use(frame, ReferenceRole::Select, frame.group == Group::Compute, value);
          query->items[frame.index].text = std::move(value);
        }
        break;
      case Group::Join: {
        PbSelectJoin& join = query->joins[frame.index];
        std::string* slot = IsKeyword(word, "LEFT")     ? &join.left
                            : IsKeyword(word, "RIGHT")  ? &join.right
                            : IsKeyword(word, "OP")     ? &join.op
                            : IsKeyword(word, "OUTER1") ? &join.outer1
                            : IsKeyword(word, "OUTER2") ? &join.outer2
                                                        : nullptr;
        if (slot == nullptr) break;
        // OP holds an operator and gives no use. OUTER1 and OUTER2 repeat a column of the join and
        // are recorded as well.
        if (slot != &join.op) Use(frame, ReferenceRole::Join, false, value);
        *slot = std::move(value);
        break;
      }
      case Group::Where:
      case Group::Having: {
        PbSelectCondition& condition =
            frame.group == Group::Where ? query->wheres[frame.index] : query->havings[frame.index];
        const ReferenceRole role =
            frame.group == Group::Where ? ReferenceRole::Where : ReferenceRole::Having;
        if (IsKeyword(word, "EXP1") || IsKeyword(word, "EXP2")) {
          Use(frame, role, true, value);
          (IsKeyword(word, "EXP1") ? condition.exp1 : condition.exp2) = std::move(value);
        } else if (IsKeyword(word, "OP")) {
          condition.op = std::move(value);
        } else if (IsKeyword(word, "LOGIC")) {
          condition.logic = std::move(value);
        }
        break;
      }
      case Group::GroupBy:
        if (IsKeyword(word, "NAME")) {
          Use(frame, ReferenceRole::Group, false, value);
          query->groups[frame.index] = std::move(value);
        }
        break;
      case Group::Order:
        if (IsKeyword(word, "NAME")) {
          Use(frame, ReferenceRole::Order, false, value);
          query->orders[frame.index].name = std::move(value);
        } else if (IsKeyword(word, "ASC")) {
          // Any value except NO means ascending, in line with the field's default.
          query->orders[frame.index].ascending = !IsKeyword({SqlTokenKind::Word, value}, "NO");
        }
        break;
      case Group::Select:
      case Group::Other:
        break;
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
  PbSelect& select_;
  std::vector<Frame> frames_;
};

// A name of dotted parts and nothing else: t.c, "t"."c", dbo.t.c.
bool IsPlainDottedName(const std::vector<SqlToken>& tokens) {
  // Parts stand at even positions and dots at odd ones, so the count is odd: 3 for t.c, 5 for
  // dbo.t.c. A single name has no qualifier and fails.
  if (tokens.size() < 3 || tokens.size() % 2 == 0) return false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const SqlTokenKind kind = tokens[i].kind;
    const bool part = kind == SqlTokenKind::Word || kind == SqlTokenKind::QuotedName;
    if (i % 2 == 0 ? !part : kind != SqlTokenKind::Dot) return false;
  }
  return true;
}

// Calls `found(first, last)` for the token range of each dotted name of
// two parts or more outside string literals that is no function (followed
// by "("), no argument (:arg.x) and no t.*.
template <typename Found>
void ForEachDottedName(const std::vector<SqlToken>& tokens, Found found) {
  // Both lambdas check the bounds, so the loop can look one or two tokens past the end.
  const auto is_part = [&](size_t at) {
    return at < tokens.size() &&
           (tokens[at].kind == SqlTokenKind::Word || tokens[at].kind == SqlTokenKind::QuotedName);
  };
  const auto is = [&](size_t at, SqlTokenKind kind) {
    return at < tokens.size() && tokens[at].kind == kind;
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!is_part(i)) continue;
    // A part right after a dot or an argument is the tail of something else and can't start a
    // name.
    const bool after = i > 0 && (tokens[i - 1].kind == SqlTokenKind::Dot ||
                                 tokens[i - 1].kind == SqlTokenKind::Argument);
    size_t last = i;
    while (is(last + 1, SqlTokenKind::Dot) && is_part(last + 2)) last += 2;
    // Without this test dbo.t.* would be reported as column t of table dbo.
    const bool star = is(last + 1, SqlTokenKind::Dot) && is(last + 2, SqlTokenKind::Star);
    // In dbo.f(x.y) + :arg.z only x.y passes: dbo.f is followed by "(" and z comes after an
    // argument.
    if (!after && !star && !is(last + 1, SqlTokenKind::Open) && last > i) found(i, last);
    i = last;
  }
}

// The table a qualifier stands for: an alias of the query or of the queries
// it is nested in is replaced by its table, any other name kept as written.
void ResolveQualifier(const PbSelect& select, int query, std::string& qualifier) {
  // Goes from the query out through its parents, so an inner alias hides an outer one of the same
  // name. A parent is opened before its children and has a smaller index, so the walk ends.
  for (int at = query; at >= 0; at = select.queries[static_cast<size_t>(at)].parent) {
    for (const PbSelectTable& table : select.queries[static_cast<size_t>(at)].tables) {
      if (!table.alias.empty() && SameName(table.alias, qualifier)) {
        qualifier.clear();
        AppendUnquotedName(table.name, qualifier);
        return;
      }
    }
  }
}

}  // namespace

void ReadPbSelect(std::string_view text, PbSelect& select) {
  // Cleared first because the reader takes a non-empty list to mean that the outer query was
  // already met.
  select.queries.clear();
  select.uses.clear();
  Reader(text, select).Read();
}

// Works on the finished queries, so an alias resolves even when its TABLE stands after the use.
// Rows already in the vector are kept.
void AppendPbSelectReferences(const PbSelect& select, std::vector<TableReference>& rows) {
  std::vector<SqlToken> tokens;
  for (const PbSelectUse& use : select.uses) {
    if (use.role == ReferenceRole::Table) {
      rows.push_back({{}, {}, ReferenceRole::Table});
      AppendUnquotedName(use.text, rows.back().table);
      // An empty table name gives no row.
      if (rows.back().table.empty()) rows.pop_back();
      continue;
    }
    TokenizeSql(use.text, tokens);
    // Takes the token range of one name, parts two apart. The last part is the column and those
    // before it form the table: dbo.t.c gives dbo.t and c.
    const auto add = [&](size_t first, size_t last) {
      TableReference row{{}, {}, use.role};
      for (size_t part = first; part < last; part += 2) {
        if (part != first) row.table += '.';
        AppendNamePart(tokens[part], row.table);
      }
      AppendNamePart(tokens[last], row.column);
      // Only a single qualifier can be an alias; in dbo.s.id the s is left alone even if the query
      // has an alias s.
      if (last == first + 2) ResolveQualifier(select, use.query, row.table);
      rows.push_back(std::move(row));
    };
    // A value that should be one name but isn't, such as a function in GROUP, is scanned like an
    // expression. ORDER's "3" has no dotted name and gives nothing.
    if (!use.expression && IsPlainDottedName(tokens)) {
      add(0, tokens.size() - 1);
    } else {
      ForEachDottedName(tokens, add);
    }
  }
}

}  // namespace colvane
