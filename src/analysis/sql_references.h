// The tables and columns that SQL text uses, read scope by scope: the top
// SELECT, each part of a UNION and each sub-select in parentheses.
#pragma once

#include <string_view>
#include <vector>

#include "analysis/table_references.h"

namespace colvane {

// Appends the references of `sql` in the order they stand in it, repeats
// included. Never fails: text that cannot be read to its end gives the rows
// read so far. A text with no SELECT gives none.
void ReadSqlReferences(std::string_view sql, std::vector<TableReference>& rows);

// The `table` rows alone of ReadSqlReferences, in the same order, read in
// the same pass with no column's row made.
void ReadSqlTables(std::string_view sql, std::vector<TableReference>& rows);

}  // namespace colvane
