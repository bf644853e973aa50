// ex_cols.csv rows, ex_cols.json pieces and --find rows; nlohmann-json escapes the JSON.
#include "run/details_reports.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "analysis/export_text.h"

namespace colvane {
namespace {

using Json = nlohmann::ordered_json;

// The column order is a contract between this header and the code that builds rows: the first two
// names come from RowEdges::head, column_number to initial from AppendColumnFields or
// kEmptyColumnFields, and update_table onwards from RowEdges::tail. A column added or moved here
// has to change in the same place there, or values land under the wrong heading.
constexpr std::string_view kCsvHeader =
    "file,datawindow,column_number,name,dbname,table,db_column,type,key,identity,update,"
    "updatewhereclause,values,initial,update_table,updatewhere,data_source,tables,arguments\r\n";
// The column fields of a row for a DataWindow without a matching entry.
constexpr std::string_view kEmptyColumnFields = ",,,,,,,,,,,";

std::string Utf8Name(std::string_view name) {
  std::string text;
  AppendNameAsUtf8(name, text);
  return text;
}

// Quotes a field only when it holds a comma, a double quote or a line break, and doubles each
// quote inside it: a,"b" becomes "a,""b""". Other text, the empty field included, goes out as it
// is.
void AppendCsvField(std::string_view field, std::string& out) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string_view YesNo(bool flag) { return flag ? "yes" : "no"; }

// The fields every row of the DataWindow starts with and ends with, each
// without the comma that joins it to the column fields.
struct RowEdges {
  std::string head;  // file,datawindow
  std::string tail;  // update_table,updatewhere,data_source,tables,arguments
};

// Builds the parts that repeat on every row of a DataWindow, so that they are converted and quoted
// once however many columns it has.
RowEdges EdgesOf(const DataWindowNames& names, const DataWindowText& details) {
  RowEdges edges;
  AppendCsvField(Utf8Name(names.file), edges.head);
  edges.head += ',';
  AppendCsvField(Utf8Name(names.datawindow), edges.head);

  AppendCsvField(details.update_table.value_or(""), edges.tail);
  edges.tail += ',';
  // An absent updatewhere leaves the field empty, which keeps it apart from a value of 0.
  if (details.updatewhere.has_value()) edges.tail += std::to_string(*details.updatewhere);
  edges.tail += ',';
  edges.tail += DataSourceName(details.data_source);
  edges.tail += ',';
  // The list is joined first and quoted as a whole, so several tables stay one CSV field, as in
  // orders;items.
  std::string joined;
  for (const std::string& table : details.tables) {
    if (!joined.empty()) joined += ';';
    joined += table;
  }
  AppendCsvField(joined, edges.tail);
  edges.tail += ',';
  joined.clear();
  for (size_t i = 0; i < details.arguments.size(); ++i) {
    if (i > 0) joined += ';';
    // Each argument is its name, a blank and its type, so two of them read like id number;since
    // date.
    joined += details.arguments[i].name;
    joined += ' ';
    joined += details.arguments[i].type;
  }
  AppendCsvField(joined, edges.tail);
  return edges;
}

// Writes the fields from column_number to initial, with no comma before the first or after the
// last; AppendRow adds those. An absent text and an empty one look the same here, while the JSON
// report tells them apart.
void AppendColumnFields(size_t number, const ColumnText& column, std::string& out) {
  out += std::to_string(number);
  out += ',';
  AppendCsvField(column.name.value_or(""), out);
  out += ',';
  AppendCsvField(column.dbname.value_or(""), out);
  out += ',';
  AppendCsvField(column.table, out);
  out += ',';
  AppendCsvField(column.db_column, out);
  out += ',';
  AppendCsvField(column.type.value_or(""), out);
  for (const bool flag : {column.key, column.identity, column.update, column.updatewhereclause}) {
    out += ',';
    out += YesNo(flag);
  }
  out += ',';
  AppendCsvField(column.values.value_or(""), out);
  out += ',';
  AppendCsvField(column.initial.value_or(""), out);
}

// A null column gives a row about the DataWindow alone: number is ignored and the column fields
// stay empty, so the tail still falls under its own headings.
void AppendRow(const RowEdges& edges, const ColumnText* column, size_t number, std::string& out) {
  out += edges.head;
  out += ',';
  if (column != nullptr) {
    AppendColumnFields(number, *column, out);
  } else {
    out += kEmptyColumnFields;
  }
  out += ',';
  out += edges.tail;
  out += "\r\n";
}

// Keeps an absent value (null) distinct from one that is present but empty ("").
Json OrNull(const std::optional<std::string>& value) {
  return value.has_value() ? Json(*value) : Json(nullptr);
}

// A bad byte can no longer reach here (every text is UTF-8 by now); should
// one, it becomes U+FFFD rather than an exception.
void AppendJson(const Json& value, std::string& out) {
  out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Changes A to Z only and ignores the locale, so the bytes of a multi-byte UTF-8 character are
// never altered. Accented letters therefore match only in the same case.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// Accepts the table with or without a qualifier in front. Wanted orders matches dbo.orders,
// because the character just before the last six is a dot, but not dbo.myorders, where it is a y.
bool TableMatches(std::string_view table, std::string_view wanted) {
  if (EqualIgnoringCase(table, wanted)) return true;
  const size_t size = wanted.size();
  // The size test comes first because the index is unsigned and would wrap round for a table no
  // longer than the wanted name.
  return table.size() > size && table[table.size() - size - 1] == '.' &&
         EqualIgnoringCase(table.substr(table.size() - size), wanted);
}

}  // namespace

void AppendDetailsCsvHeader(std::string& out) {
  // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding; it belongs
  // only at the very start of the file.
  out += "\xEF\xBB\xBF";
  out += kCsvHeader;
}

void AppendDetailsCsvRows(const DataWindowNames& names, const DataWindowText& details,
                          std::string& out) {
  // Without columns there is no row at all, so such a DataWindow does not appear in the CSV
  // report.
  if (details.columns.empty()) return;
  const RowEdges edges = EdgesOf(names, details);
  for (size_t i = 0; i < details.columns.size(); ++i) {
    // Column numbers count from 1, as in the JSON report and the find rows.
    AppendRow(edges, &details.columns[i], i + 1, out);
  }
}

std::string IsoUtcTime(WallTime time) {
  using namespace std::chrono;
  // Rounds down, not towards zero, so a time before 1970 still falls in the right second and day.
  // For 90061 seconds after the epoch, day is 1 and 3661 seconds remain, which gives
  // 1970-01-02T01:01:01Z.
  const auto seconds = floor<std::chrono::seconds>(time);
  const auto day = floor<days>(seconds);
  const year_month_day date{day};
  const hh_mm_ss clock{seconds - day};
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

// Opens the object and the datawindows array by hand and leaves both open, so that the report can
// be written piece by piece; AppendDetailsJsonEnd closes them.
void AppendDetailsJsonBegin(std::string_view folder, WallTime start, std::string& out) {
  out += "{\"folder\":";
  AppendJson(Json(Utf8Name(folder)), out);
  out += ",\"start\":";
  AppendJson(Json(IsoUtcTime(start)), out);
  out += ",\"datawindows\":[";
}

void AppendDetailsJsonDataWindow(const DataWindowNames& names, const DataWindowText& details,
                                 bool first, std::string& out) {
  // Created as an array explicitly, because a default Json is null and a DataWindow without
  // arguments would then give null instead of [].
  Json arguments = Json::array();
  for (const ArgumentText& argument : details.arguments) {
    arguments.push_back(Json{{"name", argument.name}, {"type", argument.type}});
  }
  Json columns = Json::array();
  for (size_t i = 0; i < details.columns.size(); ++i) {
    const ColumnText& column = details.columns[i];
    // Without a dbname, table and db_column have nothing to be taken from, so they are written as
    // null rather than as empty strings.
    const bool has_dbname = column.dbname.has_value();
    columns.push_back(Json{
        {"number", i + 1},
        {"name", OrNull(column.name)},
        {"dbname", OrNull(column.dbname)},
        {"table", has_dbname ? Json(column.table) : Json(nullptr)},
        {"db_column", has_dbname ? Json(column.db_column) : Json(nullptr)},
        {"type", OrNull(column.type)},
        {"key", column.key},
        {"identity", column.identity},
        {"update", column.update},
        {"updatewhereclause", column.updatewhereclause},
        {"values", OrNull(column.values)},
        {"initial", OrNull(column.initial)},
    });
  }
  const Json datawindow{
      {"file", Utf8Name(names.file)},
      {"datawindow", Utf8Name(names.datawindow)},
      {"data_source", std::string(DataSourceName(details.data_source))},
      {"update_table", OrNull(details.update_table)},
      {"updatewhere", details.updatewhere.has_value() ? Json(*details.updatewhere) : Json(nullptr)},
      {"updatekeyinplace", details.updatekeyinplace},
      {"arguments", std::move(arguments)},
      {"tables", details.tables},
      {"columns", std::move(columns)},
  };
  // The separator goes before the object, not after it, so the last one is never followed by a
  // comma, which JSON forbids.
  out += first ? "\n" : ",\n";
  AppendJson(datawindow, out);
}

void AppendDetailsJsonEnd(const std::vector<std::string>& failed, WallTime end, std::string& out) {
  Json files = Json::array();
  for (const std::string& file : failed) files.push_back(Utf8Name(file));
  out += "\n],\"failed\":";
  AppendJson(files, out);
  out += ",\"end\":";
  AppendJson(Json(IsoUtcTime(end)), out);
  out += "}\n";
}

// Splits at the last dot, so dbo.orders.id gives table dbo.orders and column id, while orders
// alone gives a table and no column. Returns false for blank text, for .id and for orders. with
// its trailing dot; name is overwritten even then.
bool ParseFindName(std::string_view text, FindName& name) {
  const size_t start = text.find_first_not_of(" \t");
  text = start == std::string_view::npos ? std::string_view() : text.substr(start);
  // For empty text find_last_not_of returns npos, and adding 1 wraps it to 0, so the result stays
  // empty.
  text = text.substr(0, text.find_last_not_of(" \t") + 1);
  std::string utf8;
  AppendNameAsUtf8(text, utf8);
  const size_t dot = utf8.rfind('.');
  name.table = utf8.substr(0, dot);
  name.column = dot == std::string::npos ? std::string() : utf8.substr(dot + 1);
  return !name.table.empty() && (dot == std::string::npos || !name.column.empty());
}

// Adds one row for each column that matches and returns how many rows were added. Columns without
// a dbname never match.
size_t AppendFindRows(const FindName& find, const DataWindowNames& names,
                      const DataWindowText& details, std::string& out) {
  std::optional<RowEdges> edges;  // made at the first row
  size_t rows = 0;
  const auto add = [&](const ColumnText* column, size_t number) {
    if (!edges.has_value()) edges = EdgesOf(names, details);
    AppendRow(*edges, column, number, out);
    ++rows;
  };
  for (size_t i = 0; i < details.columns.size(); ++i) {
    const ColumnText& column = details.columns[i];
    if (column.dbname.has_value() && TableMatches(column.table, find.table) &&
        (find.column.empty() || EqualIgnoringCase(column.db_column, find.column))) {
      add(&column, i + 1);
    }
  }
  // A table can be used without any of its columns being listed. A search for the table alone then
  // still gets one row, with empty column fields; a search that names a column gets none.
  if (rows == 0 && find.column.empty()) {
    for (const std::string& table : details.tables) {
      if (TableMatches(table, find.table)) {
        add(nullptr, 0);
        // One row says that the DataWindow uses the table, even if several of its tables match,
        // such as dbo.orders and old.orders.
        break;
      }
    }
  }
  return rows;
}

}  // namespace colvane
