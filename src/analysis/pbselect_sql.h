// A PBSELECT query written as the SQL text it stands for.
#pragma once

#include <string>

#include "analysis/pbselect_reader.h"

namespace colvane {

// Appends SELECT [DISTINCT] ... FROM ... [WHERE] [GROUP BY] [HAVING] [ORDER BY]
// for the outer query, a NEST as a sub-select; identifiers and arguments as
// written. Joins become [LEFT|RIGHT|FULL] OUTER JOIN ... ON where OUTER1 and
// OUTER2 say so, else INNER JOIN; a join between tables that no join before
// it links goes into the WHERE condition. Nothing is appended for no query.
void AppendPbSelectSql(const PbSelect& select, std::string& out);

}  // namespace colvane
