// A CSV field, guarded against formulas and quoted where needed.
#include "reports/csv_field.h"

namespace colvane {

void AppendCsvField(std::string_view field, std::string& out) {
  // The characters with which a spreadsheet starts a formula, or which it
  // skips before looking for one.
  const bool guarded =
      !field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos;
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    if (guarded) out += '\'';
    out += field;
    return;
  }
  out += '"';
  if (guarded) out += '\'';
  // Whole runs between quotes: an SQL text is long, and has few of them.
  size_t from = 0;
  for (size_t quote = field.find('"'); quote != std::string_view::npos;
       quote = field.find('"', from)) {
    out.append(field, from, quote + 1 - from);
    out += '"';
    from = quote + 1;
  }
  out.append(field, from);
  out += '"';
}

}  // namespace colvane
