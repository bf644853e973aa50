// References as one line of text for the tests' expectations: each row as
// "table.column role" (".column" for an empty table, "table role" for a table).
#pragma once

#include <string>
#include <vector>

#include "analysis/table_references.h"

namespace colvane {

inline std::string ReferenceRows(const std::vector<TableReference>& rows) {
  std::string out;
  for (const TableReference& row : rows) {
    if (!out.empty()) out += ", ";
    out += row.table;
    if (!row.column.empty()) out += "." + row.column;
    out += ' ';
    out += RoleName(row.role);
  }
  return out;
}

}  // namespace colvane
