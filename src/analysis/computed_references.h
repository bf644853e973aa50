// The column entries a computed field's expression names: each bare word
// outside its strings that is the name of a column entry.
#pragma once

#include <string_view>
#include <vector>

#include "analysis/column_details.h"
#include "analysis/table_references.h"

namespace colvane {

// Appends a `computed` row, the entry's dbname split into table and column,
// for each word of `expression` (decoded, UTF-8) that stands bare (no "."
// beside it, no "(" after it, no "#" before it), outside "..." and '...'
// strings, and equals an entry's name letter case aside. An entry without a
// dbname gives no row.
void AppendComputedReferences(std::string_view expression, const std::vector<ColumnText>& columns,
                              std::vector<TableReference>& rows);

}  // namespace colvane
