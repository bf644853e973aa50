// One field of a CSV report (ex_cols.csv, --find's rows and every other CSV
// the run writes), quoted as RFC 4180 wants and safe to open in a spreadsheet.
#pragma once

#include <string>
#include <string_view>

namespace colvane {

// Appends `field`. A field that starts with "=", "+", "-", "@", TAB or CR gets
// a leading "'", so that a spreadsheet shows it as text instead of running it
// as a formula; then a field that holds a comma, a quote, a CR or a LF is
// quoted, its quotes doubled. Numbers the report makes itself are appended
// as they are, not through this.
void AppendCsvField(std::string_view field, std::string& out);

}  // namespace colvane
