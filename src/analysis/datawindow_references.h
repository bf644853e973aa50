// A DataWindow's references and retrieve SQL, made from its decoded details:
// the column entries' rows, then the retrieve's, then the computed fields'.
#pragma once

#include <string_view>

#include "analysis/column_details.h"

namespace colvane {

// Sets `text.sql` (when `needs` asks for the SQL) and `text.references`
// (when it asks for the references) from the rest of `text` and the decoded
// retrieve or procedure text (UTF-8), and adds the tables of the SQL text's
// `table` rows to `text.tables` whatever it asks. Repeated rows are dropped.
void MakeDataWindowReferences(std::string_view source_text, DetailsNeeds needs,
                              DataWindowText& text);

}  // namespace colvane
