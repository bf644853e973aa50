// ex_refs.csv rows and the --find rows taken from them.
#include "reports/references_report.h"

#include "analysis/export_text.h"
#include "reports/csv_field.h"

namespace colvane {
namespace {

// file,datawindow, the start of every row of the DataWindow.
std::string HeadOf(const DataWindowNames& names) {
  // The one buffer serves both names, so it is cleared between them; otherwise the second field
  // would start with the file name. Both fields pass through AppendCsvField here, and AppendRow
  // can then copy the head as it is.
  std::string name;
  std::string head;
  AppendNameAsUtf8(names.file, name);
  AppendCsvField(name, head);
  head += ',';
  name.clear();
  AppendNameAsUtf8(names.datawindow, name);
  AppendCsvField(name, head);
  head += ',';
  return head;
}

// `head` must come from HeadOf, already written as CSV and ending in a comma. The role is one of
// RoleName's own words, so it skips AppendCsvField.
void AppendRow(const std::string& head, const TableReference& reference, std::string& out) {
  out += head;
  AppendCsvField(reference.table, out);
  out += ',';
  AppendCsvField(reference.column, out);
  out += ',';
  out += RoleName(reference.role);
  out += "\r\n";
}

// `table` ends in "." and `end`, letter case aside.
bool EndsInPart(std::string_view table, std::string_view end) {
  // The strict size test comes first because it keeps the index of the "." from going below zero.
  // With "dbo.customer" and "customer" the index is 12 - 8 - 1 = 3, the "."; with "ustomer" it is
  // 4, a "c", so part of a name does not match.
  return table.size() > end.size() && table[table.size() - end.size() - 1] == '.' &&
         SameName(table.substr(table.size() - end.size()), end);
}

}  // namespace

void AppendReferencesCsvHeader(std::string& out) { out += "file,datawindow,table,column,role\r\n"; }

void AppendReferencesCsvRows(const DataWindowNames& names, const DataWindowText& details,
                             std::string& out) {
  if (details.references.empty()) return;
  const std::string head = HeadOf(names);
  for (const TableReference& reference : details.references) AppendRow(head, reference, out);
}

// The second test lets "customer" find "dbo.customer", and the third lets "dbo.customer" find a
// bare "customer". Two different qualifiers, as in "a.customer" and "b.customer", do not match.
bool FindNamesReferenceTable(const FindName& find, std::string_view table) {
  return SameName(table, find.table) || EndsInPart(table, find.table) ||
         EndsInPart(find.table, table);
}

size_t AppendFindReferenceRows(const FindName& find, const DataWindowNames& names,
                               const DataWindowText& details, std::string& out) {
  std::string head;  // made at the first row
  size_t rows = 0;
  for (const TableReference& reference : details.references) {
    // A reference without a table is passed over before any name is compared, whatever its column.
    if (reference.table.empty() || !FindNamesReferenceTable(find, reference.table)) continue;
    // An empty find.column means that the table alone was asked for, so any column passes.
    if (!find.column.empty() && !SameName(reference.column, find.column)) continue;
    // HeadOf's result holds at least its two commas, so an empty head can only mean that no row
    // has matched yet.
    if (head.empty()) head = HeadOf(names);
    AppendRow(head, reference, out);
    ++rows;
  }
  return rows;
}

}  // namespace colvane
