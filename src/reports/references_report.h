// The text of ex_refs.csv, every table and column each DataWindow uses with
// the role of the use, and the rows of it that --find picks.
#pragma once

#include <string>
#include <string_view>

#include "analysis/column_details.h"
#include "reports/details_reports.h"

namespace colvane {

inline constexpr std::string_view kReferencesCsvName = "ex_refs.csv";

// ex_refs.csv: UTF-8, RFC 4180, CR LF line ends, fields written by
// AppendCsvField as in ex_cols.csv; the file puts the byte-order mark before
// the header, --find's rows on standard output have none.
void AppendReferencesCsvHeader(std::string& out);

// One row per reference of the DataWindow, in the order of its references.
void AppendReferencesCsvRows(const DataWindowNames& names, const DataWindowText& details,
                             std::string& out);

// Whether a reference's table is the one --find names: equal, letter case
// aside, or one of the two ends in "." and the other ("customer" and
// "dbo.customer" both match either).
bool FindNamesReferenceTable(const FindName& find, std::string_view table);

// Appends the ex_refs.csv rows of the references that --find matches: the
// table as FindNamesReferenceTable says, and for TABLE.COLUMN the column too.
// Returns the number of rows appended.
size_t AppendFindReferenceRows(const FindName& find, const DataWindowNames& names,
                               const DataWindowText& details, std::string& out);

}  // namespace colvane
