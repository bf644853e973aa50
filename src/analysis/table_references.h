// The tables and columns a DataWindow uses, each with the role of its use:
// the rows of ex_refs.csv, and the rules that apply to every reader of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace colvane {

enum class ReferenceRole : unsigned char {
  Table,     // a table the query reads
  Select,    // a column of the select list
  Join,      // a column of a join condition
  Where,     // a column of the WHERE condition
  Group,     // GROUP BY
  Having,    // HAVING
  Order,     // ORDER BY
  Column,    // a column entry's dbname
  Update,    // an updatable column entry, against the update table
  Key,       // a key column entry, against the update table
  Computed,  // a column entry named in a computed field's expression
};

// "table", "select", ... as ex_refs.csv writes them.
std::string_view RoleName(ReferenceRole role);

// Names without their quotes, in the case they are written; `column` is
// empty for a row about a table itself.
struct TableReference {
  std::string table;
  std::string column;
  ReferenceRole role = ReferenceRole::Table;

  bool operator==(const TableReference&) const = default;
};

// Appends the name with the quotes of each dotted part taken off ("x", [x],
// `x`; inside "x" a doubled "" stands for one).
void AppendUnquotedName(std::string_view written, std::string& out);

// The dbname split at its last "." outside quotes, both parts unquoted;
// without a dot, `table` is empty and `column` all of it.
void SplitColumnName(std::string_view dbname, std::string& table, std::string& column);

// Equal letter case aside (ASCII letters).
bool SameName(std::string_view a, std::string_view b);

// Drops, from `from` on, every row that repeats an earlier row from `from`
// on, letter case aside; the order of the others is kept.
void DropRepeatedReferences(std::vector<TableReference>& rows, size_t from = 0);

}  // namespace colvane
