// The scope reader of SQL text: one pass over its tokens with an explicit
// stack of parentheses, the uses resolved once every scope's FROM is known.
#include "analysis/sql_references.h"

#include <array>
#include <string>

#include "analysis/sql_tokens.h"

namespace colvane {
namespace {

// The clause that a scope is reading at its own level. None is the state of a scope that has not
// met its SELECT, and the state after a UNION. Other covers clauses such as LIMIT and CONNECT BY,
// whose own names give no rows, while a sub-select inside them has its own scope and is still
// counted.
enum class Clause : unsigned char { None, Select, From, On, Where, Group, Having, Order, Other };

// One entry of a FROM list. Derived entries are kept, since the number of items decides whether a
// bare column has a known table, and since their aliases must stop the search for a qualifier.
struct FromItem {
  std::string table;  // unquoted, as written
  std::string alias;
  bool derived = false;  // a sub-select, a WITH name or a function: no table
};

// One SELECT, or one part of a UNION. Scopes are named by their index in `scopes_` and stay there
// after their parenthesis closes, because the uses are resolved after the pass. `parent` is the
// enclosing scope, or -1.
struct Scope {
  int parent = -1;
  std::vector<FromItem> items;
  std::vector<std::string> select_aliases;
  bool after_union = false;
  Clause clause = Clause::None;
  bool expect_item = false;  // FROM: a table may stand next
  bool alias_next = false;   // FROM: a name here is the last item's alias
  bool item_start = false;   // select list: an item begins
  bool value_ended = false;  // select list: the last token ended a value
};

// What an open parenthesis means; Root is the bottom of the stack. Clause keywords count in Root,
// Scope and FromGroup, so the FROM inside `extract(year from d)` does not end the select list
// around it.
enum class FrameKind : unsigned char { Root, Scope, Paren, FromGroup, Function, Skip };

// An entry of the parenthesis stack. In a Root or Scope frame, `scope` moves on to a new index at
// each further part of a UNION; Root starts at -1, before any SELECT.
struct Frame {
  FrameKind kind = FrameKind::Root;
  int scope = -1;
  bool derived = false;         // Scope: a sub-select standing as a FROM item
  bool union_pending = false;   // Root, Scope: a UNION waits for its SELECT
  std::string_view function{};  // Function: its name
  int argument = 0;             // Function: the argument being read
  bool type_next = false;       // Function: the name after AS is a type
};

// A name noted during the pass and resolved later: in `select c.id from customer c`, the alias c
// is unknown when c.id is read. For a FROM item, `qualifier` holds the whole table name and
// `column` stays empty.
struct Use {
  int scope = -1;
  ReferenceRole role = ReferenceRole::Table;
  bool table = false;        // a FROM item, not a column
  bool union_order = false;  // an ORDER BY after a UNION
  std::string qualifier;     // unquoted, parts joined by "."
  std::string column;
};

// Words that are never a column: keywords, and values written without parentheses.
constexpr std::array<std::string_view, 88> kReserved = {
    "ALL",          "AND",     "ANY",          "APPLY",        "AS",
    "ASC",          "BETWEEN", "BY",           "CASE",         "CONNECT",
    "CROSS",        "CURRENT", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP",
    "CURRENT_USER", "DESC",    "DISTINCT",     "DISTINCTROW",  "ELSE",
    "END",          "ESCAPE",  "EXCEPT",       "EXISTS",       "FALSE",
    "FETCH",        "FIRST",   "FOR",          "FROM",         "FULL",
    "GROUP",        "HAVING",  "IN",           "INNER",        "INTERSECT",
    "INTERVAL",     "INTO",    "IS",           "JOIN",         "LAST",
    "LATERAL",      "LEFT",    "LEVEL",        "LIKE",         "LIMIT",
    "MINUS",        "NATURAL", "NEXT",         "NOCYCLE",      "NOT",
    "NULL",         "NULLS",   "OF",           "OFFSET",       "ON",
    "ONLY",         "OR",      "ORDER",        "OUTER",        "OVER",
    "PARTITION",    "PERCENT", "PRIOR",        "QUALIFY",      "RETURNING",
    "RIGHT",        "ROWNUM",  "ROWS",         "SELECT",       "SESSION_USER",
    "SIBLINGS",     "SOME",    "START",        "SYSDATE",      "SYSTIMESTAMP",
    "SYSTEM_USER",  "THEN",    "TIES",         "TOP",          "TRUE",
    "UNION",        "UNIQUE",  "USER",         "USING",        "WHEN",
    "WHERE",        "WINDOW",  "WITH",
};

// Applies to bare words alone, so a quoted "Order" can still be a column.
bool IsReserved(const SqlToken& token) {
  if (token.kind != SqlTokenKind::Word) return false;
  for (std::string_view word : kReserved) {
    if (IsKeyword(token, word)) return true;
  }
  return false;
}

// Functions whose first argument, a bare name, is a date part or a type.
bool TakesPartFirst(std::string_view function) {
  // The name is wrapped as a Word token so that IsKeyword can compare it.
  const SqlToken name{SqlTokenKind::Word, function};
  for (std::string_view word : {"DATEPART", "DATEADD", "DATEDIFF", "DATENAME", "CONVERT"}) {
    if (IsKeyword(name, word)) return true;
  }
  return false;
}

// Whether the token can name a table, column, alias or function. Reserved words such as LEFT fail
// here even when they call a function; Open() therefore looks at the token's kind instead.
bool IsName(const SqlToken& token) {
  return token.kind == SqlTokenKind::QuotedName ||
         (token.kind == SqlTokenKind::Word && !IsReserved(token));
}

// `counted` is false for None, From and Other, and the role returned then means nothing. On also
// stands for USING.
ReferenceRole RoleOf(Clause clause, bool& counted) {
  counted = true;
  switch (clause) {
    case Clause::Select:
      return ReferenceRole::Select;
    case Clause::On:
      return ReferenceRole::Join;
    case Clause::Where:
      return ReferenceRole::Where;
    case Clause::Group:
      return ReferenceRole::Group;
    case Clause::Having:
      return ReferenceRole::Having;
    case Clause::Order:
      return ReferenceRole::Order;
    default:
      counted = false;
      return ReferenceRole::Table;
  }
}

// Reads one text once: the stacks and lists are not reset, so a second text needs a new Reader.
// Step() turns tokens into frames, scopes and uses, and Resolve() turns the uses into rows.
class Reader {
 public:
  // Without `columns`, only the uses of tables are kept.
  Reader(std::string_view sql, bool columns) : columns_(columns) { TokenizeSql(sql, tokens_); }

  // The Root frame must be pushed first, since Top() needs a stack that is not empty. A handler
  // leaves `i_` on the last token it used up, and the loop's increment then passes it.
  void Read(std::vector<TableReference>& rows) {
    frames_.push_back({});
    for (i_ = 0; i_ < tokens_.size(); ++i_) Step();
    Resolve(rows);
  }

 private:
  const SqlToken* At(size_t at) const { return at < tokens_.size() ? &tokens_[at] : nullptr; }
  bool KindAt(size_t at, SqlTokenKind kind) const {
    return at < tokens_.size() && tokens_[at].kind == kind;
  }
  bool KeywordAt(size_t at, std::string_view upper) const {
    return at < tokens_.size() && IsKeyword(tokens_[at], upper);
  }

  Frame& Top() { return frames_.back(); }
  // True where a token belongs to the scope itself and not to an expression in parentheses. A
  // FromGroup counts, because `from (a join b on ...)` carries on the same FROM clause.
  bool AtLevel() const {
    const FrameKind kind = frames_.back().kind;
    return kind == FrameKind::Root || kind == FrameKind::Scope || kind == FrameKind::FromGroup;
  }

  // The new element may move `scopes_`, so a Scope reference taken before the call must not be
  // used after it. Indexes stay valid.
  int NewScope(int parent, bool after_union) {
    scopes_.push_back({});
    scopes_.back().parent = parent;
    scopes_.back().after_union = after_union;
    return static_cast<int>(scopes_.size()) - 1;
  }

  // The scope of the innermost frame that has one.
  int ScopeOfFrames() const {
    for (size_t f = frames_.size(); f-- > 0;) {
      if (frames_[f].kind == FrameKind::Scope || frames_[f].kind == FrameKind::Root) {
        return frames_[f].scope;
      }
    }
    return -1;
  }

  // The frame that holds the current scope: Root or Scope.
  Frame& ScopeFrame() {
    // The loop stops above the bottom frame, which is the answer when no Scope frame is open.
    // Select() stores a new scope's index in the frame returned here.
    for (size_t f = frames_.size(); f-- > 1;) {
      if (frames_[f].kind == FrameKind::Scope) return frames_[f];
    }
    return frames_.front();
  }

  void Step() {
    const SqlToken& token = tokens_[i_];
    // Nested parentheses get a Skip frame each, so that the matching ")" ends the skipping and not
    // the first one met.
    if (Top().kind == FrameKind::Skip) {
      if (token.kind == SqlTokenKind::Open) frames_.push_back({FrameKind::Skip, Top().scope});
      if (token.kind == SqlTokenKind::Close) frames_.pop_back();
      return;
    }
    const int s = ScopeOfFrames();
    // Parentheses and SELECT come before the test for a missing scope, because they are what
    // creates one.
    if (token.kind == SqlTokenKind::Open) return Open(s);
    if (token.kind == SqlTokenKind::Close) return Close();
    if (IsKeyword(token, "SELECT")) return Select(s);
    if (s < 0) {
      // Outside any SELECT: only WITH names matter, as FROM items that are no tables.
      if (IsName(token) && (KeywordAt(i_ + 1, "AS") || KindAt(i_ + 1, SqlTokenKind::Open))) {
        ctes_.emplace_back();
        AppendNamePart(token, ctes_.back());
      }
      return;
    }
    Scope& scope = scopes_[static_cast<size_t>(s)];
    const bool level = AtLevel();
    if (level && ClauseKeyword(scope)) return;
    // Counts the commas of this call alone: in `dateadd(day, f(1, 2), d)` the comma inside f
    // belongs to f's frame.
    if (Top().kind == FrameKind::Function && token.kind == SqlTokenKind::Comma) {
      ++Top().argument;
      return;
    }
    if (token.kind == SqlTokenKind::BraceOpen) {
      // An ODBC escape: its word ({fn, {oj, {d ...) is no name.
      if (KindAt(i_ + 1, SqlTokenKind::Word)) ++i_;
      return;
    }
    if (IsKeyword(token, "AS")) {
      // In `cast(n as integer)`, n has been counted by now, and Name() drops the next name as the
      // type.
      if (Top().kind == FrameKind::Function) {
        Top().type_next = true;
      } else if (level && (scope.clause == Clause::Select || scope.clause == Clause::From) &&
                 At(i_ + 1) != nullptr && IsName(*At(i_ + 1))) {
        ++i_;
        TakeAlias(scope, tokens_[i_]);
      }
      return;
    }
    if (token.kind == SqlTokenKind::Cast) {
      // The type after "::" is no column.
      if (At(i_ + 1) != nullptr && IsName(*At(i_ + 1))) ++i_;
      return;
    }
    // Must come before the general test for names: at this level a name is a table or an alias,
    // not a column.
    if (level && scope.clause == Clause::From) return FromToken(scope, s);
    if (IsName(token)) return Name(scope, s, level);
    if (level && scope.clause == Clause::Select) {
      const bool comma = token.kind == SqlTokenKind::Comma;
      scope.item_start = comma;
      // After a finished value, a bare name is its alias, as in `case ... end label`. An operator
      // such as + leaves this false, so b in `a + b` is read as a column.
      scope.value_ended =
          !comma && (token.kind == SqlTokenKind::String || token.kind == SqlTokenKind::Number ||
                     token.kind == SqlTokenKind::Argument || token.kind == SqlTokenKind::Star ||
                     IsKeyword(token, "END"));
      // These words stand before the first item, so `select distinct total = sum(qty)` must still
      // see an item start. TOP's number is passed over, or it would end a value and `top 10 id`
      // would take id for an alias.
      if (IsKeyword(token, "TOP") || IsKeyword(token, "DISTINCT") || IsKeyword(token, "ALL")) {
        scope.item_start = true;
        if (IsKeyword(token, "TOP") && KindAt(i_ + 1, SqlTokenKind::Number)) ++i_;
      }
    }
  }

  // Chooses the new frame by the token after the parenthesis, then by the place in the FROM
  // clause, then by the token before it.
  void Open(int s) {
    const bool level = AtLevel();
    Scope* scope = s >= 0 ? &scopes_[static_cast<size_t>(s)] : nullptr;
    const bool from_item =
        scope != nullptr && level && scope->clause == Clause::From && scope->expect_item;
    if (KeywordAt(i_ + 1, "SELECT") || KeywordAt(i_ + 1, "WITH")) {
      if (from_item) scope->expect_item = false;
      Frame frame{FrameKind::Scope, NewScope(s, false)};  // `scope` is stale from here on
      frame.derived = from_item;
      frames_.push_back(frame);
      return;
    }
    if (from_item) {
      // `expect_item` stays set, so the first name inside the group is read as a table.
      frames_.push_back({FrameKind::FromGroup, s});
      return;
    }
    const SqlToken* before = i_ > 0 ? &tokens_[i_ - 1] : nullptr;
    if (scope != nullptr && level && scope->clause == Clause::From && before != nullptr &&
        IsKeyword(*before, "WITH")) {
      // As a Function frame, the hint would set `alias_next` when it closes, and a name after it
      // could replace the item's alias.
      frames_.push_back({FrameKind::Skip, s});  // a table hint
      return;
    }
    // Any word counts, reserved ones too: in `x in (a, b)` the frame's function is `in`. That is
    // harmless to a and b, which are counted as they would be in a plain Paren.
    if (before != nullptr &&
        (before->kind == SqlTokenKind::Word || before->kind == SqlTokenKind::QuotedName)) {
      Frame frame{FrameKind::Function, s};
      frame.function = before->text;
      frames_.push_back(frame);
      return;
    }
    frames_.push_back({FrameKind::Paren, s});
  }

  void Close() {
    if (frames_.size() == 1) return;  // a ")" that nothing opened
    // Copied before the pop, because what closed decides how the level underneath goes on.
    const Frame closed = frames_.back();
    frames_.pop_back();
    const int s = ScopeOfFrames();
    // Nothing to note unless this returns to the scope's own level; a parenthesis nested in a
    // function call ends no select item.
    if (s < 0 || !AtLevel()) return;
    Scope& scope = scopes_[static_cast<size_t>(s)];
    if (closed.kind == FrameKind::Scope && closed.derived) {
      // The sub-select becomes an item of the outer FROM when it closes, and the next name is its
      // alias: `(select ...) s`.
      scope.items.push_back({{}, {}, true});
      scope.alias_next = true;
    } else if (scope.clause == Clause::From && closed.kind == FrameKind::Function) {
      scope.alias_next = true;
    }
    // A closed parenthesis ends a value, which makes `total` an alias in `sum(qty) total`.
    scope.value_ended = true;
    scope.item_start = false;
  }

  void Select(int s) {
    if (!AtLevel()) return;  // a SELECT inside parentheses it does not open
    Frame& frame = ScopeFrame();
    // A scope just made by Open() has clause None and is used as it is. The first SELECT of the
    // text, one after a UNION and a second SELECT at the same level get a new scope.
    if (s < 0 || frame.union_pending || scopes_[static_cast<size_t>(s)].clause != Clause::None) {
      // A UNION's next part is a sibling of the part before it.
      const int parent = s < 0 ? -1 : scopes_[static_cast<size_t>(s)].parent;
      frame.scope = NewScope(parent, frame.union_pending);
      frame.union_pending = false;
    }
    Scope& scope = scopes_[static_cast<size_t>(frame.scope)];
    scope.clause = Clause::Select;
    scope.item_start = true;
    scope.value_ended = false;
  }

  // A keyword that changes the clause, at the scope's own level. True when taken.
  bool ClauseKeyword(Scope& scope) {
    const SqlToken& token = tokens_[i_];
    if (token.kind != SqlTokenKind::Word) return false;
    // Enters a clause and clears what FROM was waiting for. BY is passed over here, for GROUP BY,
    // ORDER BY and CONNECT BY alike.
    const auto set = [&](Clause clause) {
      scope.clause = clause;
      scope.expect_item = clause == Clause::From;
      scope.alias_next = false;
      if (KeywordAt(i_ + 1, "BY")) ++i_;
      return true;
    };
    if (IsKeyword(token, "FROM")) return set(Clause::From);
    if (IsKeyword(token, "WHERE")) return set(Clause::Where);
    if (IsKeyword(token, "GROUP")) return set(Clause::Group);
    if (IsKeyword(token, "HAVING")) return set(Clause::Having);
    if (IsKeyword(token, "ORDER")) return set(Clause::Order);
    if (IsKeyword(token, "UNION") || IsKeyword(token, "INTERSECT") || IsKeyword(token, "EXCEPT") ||
        IsKeyword(token, "MINUS")) {
      set(Clause::None);
      // The scope is not replaced yet; the SELECT that follows does that. An ORDER BY at the end
      // thus falls in the last part, which Select() has marked `after_union`.
      ScopeFrame().union_pending = true;
      return true;
    }
    for (std::string_view other : {"CONNECT", "START", "LIMIT", "OFFSET", "FETCH", "FOR", "WINDOW",
                                   "INTO", "QUALIFY", "RETURNING"}) {
      if (IsKeyword(token, other)) return set(Clause::Other);
    }
    // After an ON condition another join may follow, so join words are heeded in both clauses.
    // With `using (id)`, id is counted as a join column.
    if (scope.clause == Clause::From || scope.clause == Clause::On) {
      if (IsKeyword(token, "ON") || IsKeyword(token, "USING")) {
        set(Clause::On);
        return true;
      }
      if (IsKeyword(token, "JOIN") || IsKeyword(token, "APPLY")) return set(Clause::From);
      for (std::string_view join :
           {"INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "OUTER"}) {
        // LEFT before a parenthesis is the function, as in `on left(a.x, 2) = b.y`; taken as a
        // join it would end the condition and lose its columns. Otherwise the word ends the ON,
        // and the table is awaited from JOIN on.
        if (IsKeyword(token, join) && !KindAt(i_ + 1, SqlTokenKind::Open)) {
          scope.clause = Clause::From;
          scope.expect_item = false;
          scope.alias_next = false;
          return true;
        }
      }
    }
    return false;
  }

  // The clause decides whose alias this is. In FROM it names the last item; elsewhere it is kept
  // as a select alias, which Resolve() needs to drop bare names in GROUP BY, HAVING and ORDER BY.
  void TakeAlias(Scope& scope, const SqlToken& name) {
    std::string alias;
    AppendNamePart(name, alias);
    if (scope.clause == Clause::From) {
      if (!scope.items.empty()) scope.items.back().alias = std::move(alias);
      scope.alias_next = false;
    } else {
      scope.select_aliases.push_back(std::move(alias));
      scope.value_ended = false;
      scope.item_start = false;
    }
  }

  // Reads the dotted name at the cursor: its parts end at `last`. False for
  // t.* (nothing to count); the cursor stays on the first part.
  bool Chain(size_t& last, bool& star) const {
    last = i_;
    star = false;
    // Moves two tokens at a time, a dot and a part: `dbo.customer.id` starting at token 0 ends
    // with `last` at 4. A part after a dot may be a reserved word.
    while (KindAt(last + 1, SqlTokenKind::Dot)) {
      if (KindAt(last + 2, SqlTokenKind::Star)) {
        star = true;
        last += 2;
        return false;
      }
      const SqlToken* part = At(last + 2);
      if (part == nullptr ||
          (part->kind != SqlTokenKind::Word && part->kind != SqlTokenKind::QuotedName)) {
        break;
      }
      last += 2;
    }
    return true;
  }

  // Reads the FROM list by two flags: a table is taken while `expect_item` is set, then one alias
  // while `alias_next` is set. A comma starts the next item; JOIN does the same through
  // ClauseKeyword().
  void FromToken(Scope& scope, int s) {
    const SqlToken& token = tokens_[i_];
    if (token.kind == SqlTokenKind::Comma) {
      scope.expect_item = true;
      scope.alias_next = false;
      return;
    }
    if (!IsName(token)) {
      scope.alias_next = false;
      return;
    }
    if (i_ > 0 && (tokens_[i_ - 1].kind == SqlTokenKind::Dot ||
                   tokens_[i_ - 1].kind == SqlTokenKind::Argument)) {
      return;
    }
    if (!scope.expect_item) {
      if (scope.alias_next) TakeAlias(scope, token);
      return;
    }
    size_t last = i_;
    bool star = false;
    Chain(last, star);
    const bool single = last == i_;
    FromItem item;
    // Parts stand two tokens apart, so `[dbo].[Order Lines]` becomes `dbo.Order Lines`.
    for (size_t part = i_; part <= last; part += 2) {
      if (part != i_) item.table += '.';
      AppendNamePart(tokens_[part], item.table);
    }
    i_ = last;
    scope.expect_item = false;
    scope.alias_next = true;
    if (KindAt(last + 1, SqlTokenKind::Open)) {
      item.derived = true;  // a function's rows
    } else if (single) {
      // A WITH name has no schema, so `dbo.recent` stays a table even when the text also defines
      // recent.
      for (const std::string& cte : ctes_) {
        if (SameName(cte, item.table)) item.derived = true;
      }
    }
    if (!item.derived) {
      Use use;
      use.scope = s;
      use.table = true;
      use.qualifier = item.table;
      uses_.push_back(std::move(use));
    }
    scope.items.push_back(std::move(item));
  }

  // Handles a name outside the FROM level: it may be an alias, a function, a date part, a type or
  // a column. The select-list flags are kept up to date even when no use is stored, since later
  // aliases depend on them.
  void Name(Scope& scope, int s, bool level) {
    const SqlToken& token = tokens_[i_];
    Frame& top = Top();
    const bool after_dot = i_ > 0 && (tokens_[i_ - 1].kind == SqlTokenKind::Dot ||
                                      tokens_[i_ - 1].kind == SqlTokenKind::Argument);
    size_t last = i_;
    bool star = false;
    const bool counted_chain = Chain(last, star) && !after_dot;
    const size_t first = i_;
    // Moved before the returns below, so that the other parts of the name are not read again as
    // names of their own.
    i_ = last;
    const bool select_level = level && scope.clause == Clause::Select;
    if (!counted_chain) {
      if (select_level) scope.value_ended = true, scope.item_start = false;
      return;
    }
    const bool single = first == last;
    if (KindAt(last + 1, SqlTokenKind::Open)) {
      // A function, unless it is Oracle's outer-join mark: t.c(+).
      const SqlToken* plus = At(last + 2);
      if (!(plus != nullptr && plus->text == "+" && KindAt(last + 3, SqlTokenKind::Close))) return;
      // The mark is passed over whole, so that Open() makes no function frame for it. A real
      // function returns above and leaves its parenthesis to Open().
      i_ = last + 3;
    }
    if (top.kind == FrameKind::Function) {
      if (top.type_next) {
        top.type_next = false;
        return;
      }
      // In `datepart(yy, d)`, yy is dropped and d counted. A first argument with a qualifier, or
      // one that no comma follows directly, is still read as a column.
      if (single && top.argument == 0 && token.kind == SqlTokenKind::Word &&
          TakesPartFirst(top.function) && KindAt(last + 1, SqlTokenKind::Comma)) {
        return;
      }
    }
    // Two forms of alias: `total = sum(qty)` at the start of an item, and a name straight after a
    // finished value, as in `name label`.
    if (select_level && single &&
        ((scope.item_start && KindAt(last + 1, SqlTokenKind::Equals)) || scope.value_ended)) {
      TakeAlias(scope, token);
      return;
    }
    if (select_level) {
      scope.value_ended = true;
      scope.item_start = false;
    }
    bool counted = false;
    const ReferenceRole role = RoleOf(scope.clause, counted);
    if (!counted || !columns_) return;
    Use use;
    use.scope = s;
    use.role = role;
    use.union_order = scope.clause == Clause::Order && scope.after_union;
    // The last part is the column and the rest the qualifier: `dbo.customer.id` gives
    // `dbo.customer` and `id`.
    for (size_t part = first; part < last; part += 2) {
      if (part != first) use.qualifier += '.';
      AppendNamePart(tokens_[part], use.qualifier);
    }
    AppendNamePart(tokens_[last], use.column);
    uses_.push_back(std::move(use));
  }

  // The table a qualifier stands for, through the aliases of the scope and
  // then of the enclosing ones; a sub-select's or WITH name's gives none.
  void QualifiedTable(int s, const std::string& qualifier, std::string& table) const {
    // Goes from the inner scope outwards and stops at the first match, so an inner alias hides an
    // outer one. A derived match leaves `table` empty. With no alias or WITH name found, the
    // qualifier itself is taken as the table.
    for (int at = s; at >= 0; at = scopes_[static_cast<size_t>(at)].parent) {
      for (const FromItem& item : scopes_[static_cast<size_t>(at)].items) {
        if (!item.alias.empty() && SameName(item.alias, qualifier)) {
          if (!item.derived) table = item.table;
          return;
        }
      }
    }
    for (const std::string& cte : ctes_) {
      if (SameName(cte, qualifier)) return;
    }
    table = qualifier;
  }

  // Rows come out in the order of `uses_`, which is the order of the text.
  void Resolve(std::vector<TableReference>& rows) const {
    for (const Use& use : uses_) {
      if (use.table) {
        rows.push_back({use.qualifier, {}, ReferenceRole::Table});
        continue;
      }
      const Scope& scope = scopes_[static_cast<size_t>(use.scope)];
      std::string table;
      if (!use.qualifier.empty()) {
        QualifiedTable(use.scope, use.qualifier, table);
      } else {
        // A bare name that equals a select alias gives no row in these clauses. In WHERE it is
        // still taken as a column.
        if (use.role == ReferenceRole::Group || use.role == ReferenceRole::Having ||
            use.role == ReferenceRole::Order) {
          bool alias = false;
          for (const std::string& name : scope.select_aliases)
            alias = alias || SameName(name, use.column);
          if (alias) continue;
        }
        // A bare column gets a table when its scope has exactly one item and that is a real table.
        // With two items, or after a UNION, the table stays empty; enclosing scopes are not tried.
        if (!use.union_order && scope.items.size() == 1 && !scope.items.front().derived) {
          table = scope.items.front().table;
        }
      }
      rows.push_back({std::move(table), use.column, use.role});
    }
  }

  bool columns_;
  std::vector<SqlToken> tokens_;
  size_t i_ = 0;
  std::vector<Frame> frames_;
  std::vector<Scope> scopes_;
  // Holds for the whole text, not for one scope.
  std::vector<std::string> ctes_;
  std::vector<Use> uses_;
};

}  // namespace

void ReadSqlReferences(std::string_view sql, std::vector<TableReference>& rows) {
  Reader reader(sql, true);
  reader.Read(rows);
}

void ReadSqlTables(std::string_view sql, std::vector<TableReference>& rows) {
  Reader reader(sql, false);
  reader.Read(rows);
}

}  // namespace colvane
