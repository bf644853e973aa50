// The rendering of a PBSELECT query: one pass over its queries with an
// explicit stack for the nested ones.
#include "analysis/pbselect_sql.h"

#include <vector>

#include "analysis/sql_tokens.h"

namespace colvane {
namespace {

// Turns a parsed PBSELECT into one SQL string, appending clause after clause to the caller's text.
// The main loop keeps a stack with one frame for each query being written, and the stage of the
// top frame says which clause comes next. The FROM step orders the tables by their joins and
// leaves the joins it cannot place to the WHERE. A condition with a nested query pauses its own
// query: the nested one goes on top, is written whole and popped, and the one below goes on where
// it stopped. Tables and trimmed pieces point into the query, which must stay unchanged meanwhile.
std::string_view Trim(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return {};
  const size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(start, end - start + 1);
}

// The table part of a join side: the name before the column of the side's
// first dotted name, unquoted.
std::string SideTable(std::string_view side) {
  std::vector<SqlToken> tokens;
  TokenizeSql(side, tokens);
  for (size_t i = 0; i + 2 < tokens.size(); ++i) {
    const auto part = [&](size_t at) {
      return tokens[at].kind == SqlTokenKind::Word || tokens[at].kind == SqlTokenKind::QuotedName;
    };
    if (!part(i) || tokens[i + 1].kind != SqlTokenKind::Dot || !part(i + 2)) continue;
    // Follows the dots to the column, which the loop below leaves out: for dbo.emp.id this goes
    // from token 2 to token 4, and tokens 0 and 2 give dbo.emp.
    size_t last = i + 2;
    while (last + 2 < tokens.size() && tokens[last + 1].kind == SqlTokenKind::Dot &&
           part(last + 2)) {
      last += 2;
    }
    std::string table;
    for (size_t at = i; at < last; at += 2) {
      if (at != i) table += '.';
      AppendNamePart(tokens[at], table);
    }
    return table;
  }
  // Without a dotted name TableOfSide answers -1, and the join ends up in the WHERE.
  return {};
}

// The tables a query reads, each once.
std::vector<const PbSelectTable*> DistinctTables(const PbSelectQuery& query) {
  std::vector<const PbSelectTable*> tables;
  for (const PbSelectTable& table : query.tables) {
    if (Trim(table.name).empty()) continue;
    bool seen = false;
    for (const PbSelectTable* other : tables) {
      // Both name and alias must match: one table under two aliases has to stay twice for a
      // self-join.
      seen = seen || (SameName(other->name, table.name) && SameName(other->alias, table.alias));
    }
    if (!seen) tables.push_back(&table);
  }
  return tables;
}

// The index of the table a join side names, by its alias or its name; -1 for none.
int TableOfSide(const std::vector<const PbSelectTable*>& tables, std::string_view side) {
  const std::string name = SideTable(side);
  if (name.empty()) return -1;
  std::string unquoted;
  for (size_t t = 0; t < tables.size(); ++t) {
    if (!tables[t]->alias.empty() && SameName(tables[t]->alias, name)) return static_cast<int>(t);
  }
  for (size_t t = 0; t < tables.size(); ++t) {
    unquoted.clear();
    AppendUnquotedName(tables[t]->name, unquoted);
    // SQL hides a table's own name behind its alias, so only a table without an alias can match by
    // name.
    if (tables[t]->alias.empty() && SameName(unquoted, name)) return static_cast<int>(t);
  }
  return -1;
}

void AppendTable(const PbSelectTable& table, std::string& out) {
  out += Trim(table.name);
  if (!Trim(table.alias).empty()) {
    out += ' ';
    out += Trim(table.alias);
  }
}

void AppendJoinCondition(const PbSelectJoin& join, std::string& out) {
  out += Trim(join.left);
  out += ' ';
  out += Trim(join.op).empty() ? std::string_view("=") : Trim(join.op);
  out += ' ';
  out += Trim(join.right);
}

// FROM with its joins; the joins it could not place are left for the WHERE.
void AppendFrom(const PbSelectQuery& query, std::vector<size_t>& leftover, std::string& out) {
  const std::vector<const PbSelectTable*> tables = DistinctTables(query);
  if (tables.empty()) return;
  out += " FROM ";
  std::vector<int> part(tables.size(), -1);  // the comma-parted FROM item a table is in
  std::vector<int> left(query.joins.size()), right(query.joins.size());
  std::vector<bool> used(query.joins.size(), false);
  for (size_t j = 0; j < query.joins.size(); ++j) {
    left[j] = TableOfSide(tables, query.joins[j].left);
    right[j] = TableOfSide(tables, query.joins[j].right);
  }
  int parts = 0;
  for (size_t t = 0; t < tables.size(); ++t) {
    if (part[t] >= 0) continue;
    if (parts > 0) out += ", ";
    AppendTable(*tables[t], out);
    part[t] = parts;
    // Grows the item until no join adds a table. The search starts over after each addition, since
    // the new table can make an earlier join usable: with joins b-c and a-b, item a first takes b
    // by the second join, then c by the first.
    for (bool joined = true; joined;) {
      joined = false;
      for (size_t j = 0; j < query.joins.size() && !joined; ++j) {
        if (used[j] || left[j] < 0 || right[j] < 0) continue;
        const bool left_in = part[static_cast<size_t>(left[j])] == parts;
        const bool right_in = part[static_cast<size_t>(right[j])] == parts;
        const bool left_free = part[static_cast<size_t>(left[j])] < 0;
        const bool right_free = part[static_cast<size_t>(right[j])] < 0;
        // Exactly one side must be in this item and the other in none; otherwise a table would be
        // written twice or have nothing to join to.
        if (!(left_in && right_free) && !(right_in && left_free)) continue;
        const int added = left_in ? right[j] : left[j];
        const PbSelectJoin& join = query.joins[j];
        const bool keep_left = !Trim(join.outer1).empty();
        const bool keep_right = !Trim(join.outer2).empty();
        // Kept rows are those of the side named; the new table is on the right of JOIN.
        if (keep_left && keep_right) {
          out += " FULL OUTER JOIN ";
        } else if (keep_left) {
          // When the kept side is the table being added, it stands right of JOIN and the direction
          // flips: room.id = emp.room with OUTER1 set and emp already written gives RIGHT OUTER
          // JOIN room.
          out += added == right[j] ? " LEFT OUTER JOIN " : " RIGHT OUTER JOIN ";
        } else if (keep_right) {
          out += added == right[j] ? " RIGHT OUTER JOIN " : " LEFT OUTER JOIN ";
        } else {
          out += " INNER JOIN ";
        }
        AppendTable(*tables[static_cast<size_t>(added)], out);
        out += " ON ";
        AppendJoinCondition(join, out);
        used[j] = true;
        part[static_cast<size_t>(added)] = parts;
        // Every other join between the new table and this item goes into the same ON.
        for (size_t k = j + 1; k < query.joins.size(); ++k) {
          if (used[k] || left[k] < 0 || right[k] < 0) continue;
          const int l = left[k], r = right[k];
          const bool links = (l == added && part[static_cast<size_t>(r)] == parts) ||
                             (r == added && part[static_cast<size_t>(l)] == parts);
          if (!links) continue;
          out += " AND ";
          AppendJoinCondition(query.joins[k], out);
          used[k] = true;
        }
        joined = true;
      }
    }
    ++parts;
  }
  // What remains has a side that names none of the tables, or the same table on both sides. For
  // other joins, the item holding one side has already pulled in the other.
  for (size_t j = 0; j < query.joins.size(); ++j) {
    if (!used[j]) leftover.push_back(j);
  }
}

bool IsInOperator(std::string_view op) {
  std::vector<SqlToken> tokens;
  TokenizeSql(op, tokens);
  if (tokens.size() == 1) return IsKeyword(tokens[0], "IN");
  return tokens.size() == 2 && IsKeyword(tokens[0], "NOT") && IsKeyword(tokens[1], "IN");
}

// EXP2 of an IN: a list written without its parentheses gets them, before
// any ")" that closes what EXP1 opened.
void AppendInList(std::string_view list, std::string& out) {
  // Finds the first ")" outside quotes that the list did not open itself. For "'A','B' )" that is
  // index 8, so the core 'A','B' is wrapped and the ")" follows: ('A','B') ).
  size_t depth = 0;
  size_t cut = list.size();
  char quote = '\0';
  for (size_t i = 0; i < list.size() && cut == list.size(); ++i) {
    const char c = list[i];
    if (quote != '\0') {
      // A doubled quote closes the string and reopens it at once, so parentheses after it still
      // count as quoted.
      if (c == quote) quote = '\0';
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0)
        cut = i;
      else
        --depth;
    }
  }
  const std::string_view core = Trim(list.substr(0, cut));
  if (core.empty() || core.front() == '(') {
    out += Trim(list);
    return;
  }
  out += '(';
  out += core;
  out += ')';
  const std::string_view rest = Trim(list.substr(cut));
  if (!rest.empty()) {
    out += ' ';
    out += rest;
  }
}

enum class Stage : unsigned char { Head, Where, Group, Having, Order };

// What is needed to resume a query after a nested one. The joins are kept until the WHERE ends,
// because they also decide whether a parenthesis must be closed there.
struct Frame {
  int query = 0;
  Stage stage = Stage::Head;
  size_t index = 0;             // the condition being written
  bool in_nest = false;         // the condition's nested query has just been written
  std::vector<size_t> joins{};  // the joins left for the WHERE
};

// Writes conditions from `frame.index` on; true when it stopped at a nested
// query, which the caller writes next.
bool AppendConditions(const PbSelect& select, const std::vector<PbSelectCondition>& conditions,
                      Frame& frame, std::vector<Frame>& stack, std::string& out) {
  for (; frame.index < conditions.size(); ++frame.index) {
    const PbSelectCondition& condition = conditions[frame.index];
    if (!frame.in_nest) {
      out += Trim(condition.exp1);
      out += ' ';
      out += Trim(condition.op);
      out += ' ';
      // A nested query must stand later in the list than the one holding it. Indexes therefore
      // rise up the stack, so no query can contain itself and the loop ends. Any other value falls
      // through to EXP2.
      if (condition.nest > frame.query &&
          static_cast<size_t>(condition.nest) < select.queries.size()) {
        out += '(';
        // Must be set before the push, which may move the frames and leave `frame` dangling. The
        // index stays, so the next call closes the parenthesis of this same condition.
        frame.in_nest = true;
        stack.push_back({condition.nest});
        return true;
      }
      if (IsInOperator(condition.op)) {
        AppendInList(condition.exp2, out);
      } else {
        out += Trim(condition.exp2);
      }
    } else {
      out += ')';
      frame.in_nest = false;
    }
    // LOGIC links a condition to the next one, so that of the last condition is not written.
    if (frame.index + 1 < conditions.size()) {
      out += ' ';
      out += Trim(condition.logic).empty() ? std::string_view("and") : Trim(condition.logic);
      out += ' ';
    }
  }
  return false;
}

}  // namespace

void AppendPbSelectSql(const PbSelect& select, std::string& out) {
  if (select.queries.empty()) return;
  std::vector<Frame> stack;
  stack.push_back({0});
  while (!stack.empty()) {
    // Fetched anew each round, since a push or a pop invalidates the old reference.
    Frame& frame = stack.back();
    const PbSelectQuery& query = select.queries[static_cast<size_t>(frame.query)];
    switch (frame.stage) {
      case Stage::Head: {
        out += query.distinct ? "SELECT DISTINCT " : "SELECT ";
        bool first = true;
        for (const PbSelectItem& item : query.items) {
          if (Trim(item.text).empty()) continue;
          if (!first) out += ", ";
          out += Trim(item.text);
          first = false;
        }
        if (first) out += '*';
        AppendFrom(query, frame.joins, out);
        frame.stage = Stage::Where;
        if (!frame.joins.empty() || !query.wheres.empty()) out += " WHERE ";
        for (size_t j = 0; j < frame.joins.size(); ++j) {
          if (j > 0) out += " AND ";
          AppendJoinCondition(query.joins[frame.joins[j]], out);
        }
        // AND binds tighter than OR: without the parenthesis, "join AND a or b" would let rows
        // through on b alone.
        if (!frame.joins.empty() && !query.wheres.empty()) out += " AND (";
        break;
      }
      case Stage::Where: {
        // On true a nested frame is on top and `frame` may dangle, so nothing here may touch it.
        // The stage is still Where, which brings control back to this case later.
        if (AppendConditions(select, query.wheres, frame, stack, out)) break;
        if (!frame.joins.empty() && !query.wheres.empty()) out += ')';
        frame.stage = Stage::Group;
        // The HAVING conditions count with the same index.
        frame.index = 0;
        break;
      }
      case Stage::Group: {
        bool first = true;
        for (const std::string& group : query.groups) {
          if (Trim(group).empty()) continue;
          out += first ? " GROUP BY " : ", ";
          out += Trim(group);
          first = false;
        }
        frame.stage = Stage::Having;
        if (!query.havings.empty()) out += " HAVING ";
        break;
      }
      case Stage::Having: {
        if (AppendConditions(select, query.havings, frame, stack, out)) break;
        frame.stage = Stage::Order;
        break;
      }
      case Stage::Order: {
        bool first = true;
        for (const PbSelectOrder& order : query.orders) {
          if (Trim(order.name).empty()) continue;
          out += first ? " ORDER BY " : ", ";
          out += Trim(order.name);
          out += order.ascending ? " ASC" : " DESC";
          first = false;
        }
        // The frame below, if any, still has in_nest set and writes the ")" next, so a nested
        // ORDER BY stays inside its parentheses.
        stack.pop_back();
        break;
      }
    }
  }
}

}  // namespace colvane
