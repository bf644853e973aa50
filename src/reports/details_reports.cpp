// ex_cols.csv rows, ex_cols.json pieces and what --find looks for.
#include "reports/details_reports.h"

#include <chrono>
#include <cstdio>

#include "analysis/export_text.h"
#include "reports/csv_field.h"

namespace colvane {
namespace {

// The names stand in the order in which AppendDetailsCsvRows writes a row: 2 of the DataWindow, 12
// of the column entry, 6 more of the DataWindow. A field added or moved there has to move here
// too, along with the kColumnFields limits.
constexpr std::string_view kCsvHeader =
    "file,datawindow,column_number,name,dbname,table,db_column,type,key,identity,update,"
    "updatewhereclause,values,initial,update_table,updatewhere,data_source,sql,tables,"
    "arguments\r\n";

std::string Utf8Name(std::string_view name) {
  std::string text;
  AppendNameAsUtf8(name, text);
  return text;
}

std::string_view YesNo(bool flag) { return flag ? "yes" : "no"; }

// A JSON string. The texts are UTF-8 by now; should a bad byte reach here,
// it becomes U+FFFD, so that the file stays valid JSON.
void AppendJsonString(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  size_t i = 0;
  while (i < text.size()) {
    // Runs of bytes that need no escape go in whole.
    size_t plain = i;
    while (plain < text.size()) {
      // Unsigned, because where char is signed a byte from 0x80 up would be negative and pass for
      // a control character below 0x20.
      const unsigned char c = static_cast<unsigned char>(text[plain]);
      if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
      ++plain;
    }
    out.append(text, i, plain - i);
    i = plain;
    if (i == text.size()) break;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // A length of 0 means that no valid sequence starts here. One byte is then skipped, so the
      // loop still moves on and the next byte is tried afresh; a valid sequence is copied
      // unchanged.
      const size_t length = Utf8SequenceAt(text, i);
      if (length == 0) {
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(text, i, length);
        i += length;
      }
      continue;
    }
    // The backslash shared by every escape below; each case adds just what follows it.
    out += '\\';
    switch (c) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '\b':
        out += 'b';
        break;
      case '\f':
        out += 'f';
        break;
      case '\n':
        out += 'n';
        break;
      case '\r':
        out += 'r';
        break;
      case '\t':
        out += 't';
        break;
      default:
        out += "u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    ++i;
  }
  out += '"';
}

// Keeps an absent value (null) apart from a present but empty one (""), which the CSV writes alike
// as an empty field.
void AppendJsonOrNull(const std::optional<std::string>& text, std::string& out) {
  if (text.has_value()) {
    AppendJsonString(*text, out);
  } else {
    out += "null";
  }
}

void AppendJsonFlag(bool flag, std::string& out) { out += flag ? "true" : "false"; }

// `"name":`, the key of a member, with its comma when another comes before it.
void AppendJsonKey(std::string_view key, bool first, std::string& out) {
  // The key goes in without escaping, so it must hold no quote, backslash or control character;
  // the callers here pass plain literals.
  if (!first) out += ',';
  out += '"';
  out += key;
  out += "\":";
}

void AppendJsonStrings(const std::vector<std::string>& texts, std::string& out) {
  out += '[';
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonString(texts[i], out);
  }
  out += ']';
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Folds A to Z only. Other bytes, those of non-ASCII UTF-8 letters among them, must be equal, so É
// and é differ.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// A table also matches by its last parts, cut at a dot: "employee" finds "dbo.employee" but not
// "old_employee". The test that `table` is longer comes first, since the index of the dot would
// otherwise wrap below zero.
bool TableMatches(std::string_view table, std::string_view wanted) {
  if (EqualIgnoringCase(table, wanted)) return true;
  const size_t size = wanted.size();
  return table.size() > size && table[table.size() - size - 1] == '.' &&
         EqualIgnoringCase(table.substr(table.size() - size), wanted);
}

}  // namespace

void AppendDetailsCsvHeader(std::string& out) { out += kCsvHeader; }

// Fills the strings of `out` first and takes the views last, because appending to a string may
// move its text. Each string is cleared before use, so one `out` can serve several DataWindows; a
// refill invalidates the earlier views.
void GetDataWindowFields(const DataWindowNames& names, const DataWindowText& details,
                         DataWindowFields& out) {
  out.file.clear();
  AppendNameAsUtf8(names.file, out.file);
  out.datawindow.clear();
  AppendNameAsUtf8(names.datawindow, out.datawindow);
  out.updatewhere.clear();
  if (details.updatewhere.has_value()) out.updatewhere = std::to_string(*details.updatewhere);
  out.tables.clear();
  for (const std::string& table : details.tables) {
    if (!out.tables.empty()) out.tables += ';';
    out.tables += table;
  }
  out.arguments.clear();
  for (size_t i = 0; i < details.arguments.size(); ++i) {
    if (i > 0) out.arguments += ';';
    out.arguments += details.arguments[i].name;
    out.arguments += ' ';
    out.arguments += details.arguments[i].type;
  }
  // A reference and not a copy: the view taken below must point into `details`, which has to
  // outlive the use of `out`.
  const std::optional<std::string>& update_table = details.update_table;
  out.fields = {out.file,
                out.datawindow,
                update_table ? std::string_view(*update_table) : std::string_view(),
                out.updatewhere,
                DataSourceName(details.data_source),
                details.sql,
                out.tables,
                out.arguments};
}

// The views point into `column` and into `out.number`, so both must stay unchanged while the
// fields are read. An absent text becomes an empty view.
void GetColumnFields(size_t number, const ColumnText& column, ColumnFields& out) {
  const auto text = [](const std::optional<std::string>& value) {
    return value ? std::string_view(*value) : std::string_view();
  };
  // Set before the views are taken, as the first of them looks into this string.
  out.number = std::to_string(number);
  out.fields = {out.number,           text(column.name),
                text(column.dbname),  column.table,
                column.db_column,     text(column.type),
                YesNo(column.key),    YesNo(column.identity),
                YesNo(column.update), YesNo(column.updatewhereclause),
                text(column.values),  text(column.initial)};
}

void AppendDetailsCsvRows(const DataWindowNames& names, const DataWindowText& details,
                          std::string& out) {
  // Without entries there is no row to carry the DataWindow's fields, so building them is skipped.
  if (details.columns.empty()) return;
  DataWindowFields own;
  GetDataWindowFields(names, details, own);
  // What every row of the DataWindow starts and ends with, quoted once for all of them.
  std::string head;
  std::string tail;
  for (size_t i = 0; i < own.fields.size(); ++i) {
    // Fields 0 and 1 go before the column entry, each with a comma after it; the rest go behind,
    // each with a comma ahead. The column fields in between then need commas only among
    // themselves.
    if (i < kColumnFieldsBegin) {
      AppendCsvField(own.fields[i], head);
      head += ',';
    } else {
      tail += ',';
      AppendCsvField(own.fields[i], tail);
    }
  }
  tail += "\r\n";
  // Room for every row at once: the SQL in `tail` makes a row long.
  out.reserve(out.size() + details.columns.size() * (head.size() + tail.size() + 96));
  // One buffer for all rows: each row is appended to `out` before the next call overwrites the
  // number its first view points to.
  ColumnFields column;
  for (size_t i = 0; i < details.columns.size(); ++i) {
    GetColumnFields(i + 1, details.columns[i], column);
    out += head;
    for (size_t field = 0; field < column.fields.size(); ++field) {
      if (field > 0) out += ',';
      AppendCsvField(column.fields[field], out);
    }
    out += tail;
  }
}

std::string IsoUtcTime(WallTime time) {
  using namespace std::chrono;
  // Rounds down, not toward zero, so a time before the epoch does not slip into the following
  // second or day. What is left after taking off the day is then 0 to 86399 seconds: 3661 gives
  // 01:01:01.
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

// Leaves the "datawindows" array and the outer object open. The text is valid JSON only once
// AppendDetailsJsonEnd has closed them, after any DataWindow pieces.
void AppendDetailsJsonBegin(std::string_view folder, WallTime start, std::string& out) {
  out += "{\"folder\":";
  AppendJsonString(Utf8Name(folder), out);
  out += ",\"start\":";
  AppendJsonString(IsoUtcTime(start), out);
  out += ",\"datawindows\":[";
}

void AppendDetailsJsonDataWindow(const DataWindowNames& names, const DataWindowText& details,
                                 bool first, std::string& out) {
  // The comma goes ahead of a piece because the writer cannot know whether another follows. Line
  // breaks inside texts are escaped, so each DataWindow takes one line of the file.
  out += first ? "\n{" : ",\n{";
  AppendJsonKey("file", true, out);
  AppendJsonString(Utf8Name(names.file), out);
  AppendJsonKey("datawindow", false, out);
  AppendJsonString(Utf8Name(names.datawindow), out);
  AppendJsonKey("data_source", false, out);
  AppendJsonString(DataSourceName(details.data_source), out);
  AppendJsonKey("sql", false, out);
  AppendJsonString(details.sql, out);
  AppendJsonKey("update_table", false, out);
  AppendJsonOrNull(details.update_table, out);
  AppendJsonKey("updatewhere", false, out);
  out += details.updatewhere.has_value() ? std::to_string(*details.updatewhere) : "null";
  AppendJsonKey("updatekeyinplace", false, out);
  AppendJsonFlag(details.updatekeyinplace, out);
  AppendJsonKey("arguments", false, out);
  out += '[';
  for (size_t i = 0; i < details.arguments.size(); ++i) {
    out += i > 0 ? ",{" : "{";
    AppendJsonKey("name", true, out);
    AppendJsonString(details.arguments[i].name, out);
    AppendJsonKey("type", false, out);
    AppendJsonString(details.arguments[i].type, out);
    out += '}';
  }
  out += ']';
  AppendJsonKey("tables", false, out);
  AppendJsonStrings(details.tables, out);
  AppendJsonKey("references", false, out);
  out += '[';
  for (size_t i = 0; i < details.references.size(); ++i) {
    const TableReference& reference = details.references[i];
    out += i > 0 ? ",{" : "{";
    AppendJsonKey("table", true, out);
    AppendJsonString(reference.table, out);
    AppendJsonKey("column", false, out);
    AppendJsonString(reference.column, out);
    AppendJsonKey("role", false, out);
    AppendJsonString(RoleName(reference.role), out);
    out += '}';
  }
  out += ']';
  AppendJsonKey("columns", false, out);
  out += '[';
  for (size_t i = 0; i < details.columns.size(); ++i) {
    const ColumnText& column = details.columns[i];
    // table and db_column are plain strings and cannot say that they are absent; the optional
    // dbname decides for both whether null is written.
    const bool has_dbname = column.dbname.has_value();
    out += i > 0 ? ",{" : "{";
    AppendJsonKey("number", true, out);
    // Counts from 1, like column_number in the CSV.
    out += std::to_string(i + 1);
    AppendJsonKey("name", false, out);
    AppendJsonOrNull(column.name, out);
    AppendJsonKey("dbname", false, out);
    AppendJsonOrNull(column.dbname, out);
    AppendJsonKey("table", false, out);
    if (has_dbname) {
      AppendJsonString(column.table, out);
    } else {
      out += "null";
    }
    AppendJsonKey("db_column", false, out);
    if (has_dbname) {
      AppendJsonString(column.db_column, out);
    } else {
      out += "null";
    }
    AppendJsonKey("type", false, out);
    AppendJsonOrNull(column.type, out);
    AppendJsonKey("key", false, out);
    AppendJsonFlag(column.key, out);
    AppendJsonKey("identity", false, out);
    AppendJsonFlag(column.identity, out);
    AppendJsonKey("update", false, out);
    AppendJsonFlag(column.update, out);
    AppendJsonKey("updatewhereclause", false, out);
    AppendJsonFlag(column.updatewhereclause, out);
    AppendJsonKey("values", false, out);
    AppendJsonOrNull(column.values, out);
    AppendJsonKey("initial", false, out);
    AppendJsonOrNull(column.initial, out);
    out += '}';
  }
  out += ']';
  AppendJsonKey("computes", false, out);
  out += '[';
  for (size_t i = 0; i < details.computes.size(); ++i) {
    out += i > 0 ? ",{" : "{";
    AppendJsonKey("name", true, out);
    AppendJsonString(details.computes[i].name, out);
    AppendJsonKey("expression", false, out);
    AppendJsonString(details.computes[i].expression, out);
    out += '}';
  }
  out += "]}";
}

// Closes what AppendDetailsJsonBegin opened. With no DataWindow written, the array holds just line
// breaks and is still valid.
void AppendDetailsJsonEnd(const std::vector<std::string>& failed, WallTime end, std::string& out) {
  out += "\n],\"failed\":[";
  for (size_t i = 0; i < failed.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonString(Utf8Name(failed[i]), out);
  }
  out += "],\"end\":";
  AppendJsonString(IsoUtcTime(end), out);
  out += "}\n";
}

// `name` is filled even when the result is false, so callers must look at the result before using
// it.
bool ParseFindName(std::string_view text, FindName& name) {
  const size_t start = text.find_first_not_of(" \t");
  text = start == std::string_view::npos ? std::string_view() : text.substr(start);
  // For blank text the search gives npos, and npos + 1 wraps to 0, which leaves the text empty.
  text = text.substr(0, text.find_last_not_of(" \t") + 1);
  std::string utf8;
  AppendNameAsUtf8(text, utf8);
  const size_t dot = utf8.rfind('.');
  // "dbo.employee.emp_id" gives table "dbo.employee" and column "emp_id", while "dbo.employee" is
  // read as column "employee" of table "dbo". Without a dot, npos makes this the whole text. ".x"
  // and "x." are refused below for their empty part.
  name.table = utf8.substr(0, dot);
  name.column = dot == std::string::npos ? std::string() : utf8.substr(dot + 1);
  return !name.table.empty() && (dot == std::string::npos || !name.column.empty());
}

// A bare table name matches every column of that table; with a column given, both must match. Case
// is ignored for ASCII letters.
bool FindNamesColumn(const FindName& find, std::string_view table, std::string_view db_column) {
  return TableMatches(table, find.table) &&
         (find.column.empty() || EqualIgnoringCase(db_column, find.column));
}

// A name with a column is refused here whatever the table, since a table alone cannot show that
// the column is used; such names are left to FindNamesColumn.
bool FindNamesTable(const FindName& find, std::string_view table) {
  return find.column.empty() && TableMatches(table, find.table);
}

}  // namespace colvane
