// ex_uses.csv rows, ex_unused.txt and the rows of --find-uses.
#include "reports/uses_report.h"

#include "reports/csv_field.h"
#include "reports/details_reports.h"
#include "reports/reports.h"

namespace colvane {
namespace {

constexpr std::string_view kHeader = "file,object,control,datawindow,how,found\r\n";

std::string Utf8Name(std::string_view name) {
  std::string text;
  AppendNameAsUtf8(name, text);
  return text;
}

// The fields already end in a comma, so just the last field is added here. An empty key gives "no"
// without a lookup.
void AppendRow(const UsesReport& report, const UsesReport::Row& row, std::string& out) {
  out += row.fields;
  const bool found = !row.key.empty() && report.datawindow_keys.contains(row.key);
  out += found ? "yes\r\n" : "no\r\n";
}

}  // namespace

std::string NameKey(std::string_view utf8_name) {
  std::string key(utf8_name);
  for (char& c : key) {
    // Only A to Z change: "D_Emp" gives "d_emp", while the bytes of a non-ASCII letter pass
    // through, so "É" and "é" stay different.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

void AddRunDataWindow(UsesReport& report, std::string_view datawindow) {
  // Of "d_emp" and then "D_EMP" the first spelling stays. The name is stored as it came, not as
  // UTF-8, because UnusedText writes it out unchanged.
  if (report.datawindow_keys.insert(NameKey(Utf8Name(datawindow))).second) {
    report.datawindows.emplace_back(datawindow);
  }
}

void AddObjectUses(UsesReport& report, std::string_view file, const ObjectUses& uses,
                   ExportEncoding encoding) {
  if (uses.uses.empty()) return;
  std::string head;
  AppendCsvField(Utf8Name(file), head);
  head += ',';
  const std::string object = Utf8Name(uses.object);
  AppendCsvField(object, head);
  head += ',';
  const std::string object_key = NameKey(object);
  std::string value;
  for (const DataWindowUse& use : uses.uses) {
    UsesReport::Row& row = report.rows.emplace_back();
    row.fields = head;
    value.clear();
    AppendExportText(use.control, false, encoding, value);
    AppendCsvField(value, row.fields);
    row.fields += ',';
    value.clear();
    AppendExportText(use.datawindow, use.quoted, encoding, value);
    AppendCsvField(value, row.fields);
    row.fields += ',';
    row.fields += UseKindName(use.how);
    row.fields += ',';
    // The key comes from the decoded value, before CSV quoting, so quotes added for the file never
    // enter a comparison.
    if (use.how != UseKind::Dynamic) row.key = NameKey(value);
    // In d_tree, a use of "D_TREE" has the object's own key: its row is written, but does not make
    // d_tree used.
    row.counts = !row.key.empty() && row.key != object_key;
  }
}

void AppendUsesCsvHeader(std::string& out) { out += kHeader; }

std::string UsesCsvText(const UsesReport& report) {
  std::string text(kUtf8ByteOrderMark);
  AppendUsesCsvHeader(text);
  for (const UsesReport::Row& row : report.rows) AppendRow(report, row, text);
  return text;
}

size_t AppendFindUsesRows(const UsesReport& report, std::string_view datawindow, std::string& out) {
  const std::string key = NameKey(datawindow);
  size_t count = 0;
  for (const UsesReport::Row& row : report.rows) {
    // Dynamic rows have empty keys; without the first test a search for an empty name would return
    // them all.
    if (row.key.empty() || row.key != key) continue;
    AppendRow(report, row, out);
    ++count;
  }
  return count;
}

std::vector<std::string_view> UnusedDataWindows(const UsesReport& report) {
  // These views point into the rows' keys, and the returned ones into report.datawindows, so the
  // report must stay unchanged while the result is in use.
  std::unordered_set<std::string_view> used;
  for (const UsesReport::Row& row : report.rows) {
    if (row.counts) used.insert(row.key);
  }
  std::vector<std::string_view> unused;
  for (const std::string& datawindow : report.datawindows) {
    if (!used.contains(NameKey(Utf8Name(datawindow)))) unused.push_back(datawindow);
  }
  return unused;
}

std::string UnusedText(const std::vector<std::string_view>& unused) {
  std::string text;
  for (std::string_view datawindow : unused) {
    AppendField(text, datawindow);
    text += "\r\n";
  }
  return text;
}

}  // namespace colvane
