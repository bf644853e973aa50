// The decoding of a table block's details into the text the reports write.
#include "analysis/column_details.h"

#include <unordered_set>

#include "analysis/datawindow_references.h"

namespace colvane {
namespace {

// Folds ASCII letters only, whatever the locale; the bytes of a multi-byte UTF-8 character pass
// unchanged.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Only `text` is folded, so `lower_word` must be given in lower case. This is a test of the start
// alone: "PBSELECTION" passes for "pbselect".
bool StartsWithWordIgnoringCase(std::string_view text, std::string_view lower_word) {
  if (text.size() < lower_word.size()) return false;
  for (size_t i = 0; i < lower_word.size(); ++i) {
    if (AsciiLower(text[i]) != lower_word[i]) return false;
  }
  return true;
}

// A text of nothing but white space gives an empty view.
std::string_view SkipWhite(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// The value replaces `out`'s text, whose room is kept; an absent value empties `out`.
void Decode(const RawValue& value, ExportEncoding encoding, std::optional<std::string>& out) {
  if (!value.present) {
    out.reset();
    return;
  }
  if (out.has_value()) {
    out->clear();
  } else {
    out.emplace();
  }
  AppendExportText(value.text, value.quoted, encoding, *out);
}

void Decode(const RawValue& value, ExportEncoding encoding, std::string& out) {
  out.clear();
  if (value.present) AppendExportText(value.text, value.quoted, encoding, out);
}

// Takes digits only, with no sign or blank. At most nine of them are accepted, so the largest
// result, 999,999,999, fits a 32-bit int and the sum cannot overflow. "12" goes 1, then 1 * 10 + 2
// = 12.
std::optional<int> SmallNumber(const std::optional<std::string>& text) {
  if (!text.has_value() || text->empty() || text->size() > 9) return std::nullopt;
  int number = 0;
  for (const char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

// The tables in first-seen order, each once whatever its letter case.
struct TableList {
  // Add writes straight into the caller's list, which must be empty at the start because `seen`
  // starts empty too.
  std::vector<std::string>& tables;
  std::unordered_set<std::string> seen;  // the tables in lower case

  void Add(std::string_view table) {
    if (table.empty()) return;
    std::string key(table);
    for (char& c : key) c = AsciiLower(c);
    if (seen.insert(std::move(key)).second) tables.emplace_back(table);
  }
};

}  // namespace

// The length test turns the prefix test into equality, so "yesno" is no yes.
bool IsYes(const RawValue& value) {
  return value.present && value.text.size() == 3 && StartsWithWordIgnoringCase(value.text, "yes");
}

std::string_view DataSourceName(DataSource source) {
  switch (source) {
    case DataSource::PbSelect:
      return "pbselect";
    case DataSource::Sql:
      return "sql";
    case DataSource::Procedure:
      return "procedure";
    case DataSource::None:
      break;
  }
  return "none";
}

// Sets or clears each field it handles, so a text reused from an earlier file keeps none of its
// values, while resized lists keep the room of their strings. The data source is settled first
// because it chooses the text read below, and the columns come before the tables because their
// dbnames supply some of them.
void DecodeDetails(const DataWindowDetails& details, ExportEncoding encoding, DataWindowText& text,
                   DetailsNeeds needs) {
  if (details.procedure.present) {
    text.data_source = DataSource::Procedure;
  } else if (details.retrieve.present) {
    text.data_source = StartsWithWordIgnoringCase(SkipWhite(details.retrieve.text), "pbselect")
                           ? DataSource::PbSelect
                           : DataSource::Sql;
  } else {
    text.data_source = DataSource::None;
  }
  Decode(details.update_table, encoding, text.update_table);
  std::optional<std::string> updatewhere;
  Decode(details.updatewhere, encoding, updatewhere);
  text.updatewhere = SmallNumber(updatewhere);
  text.updatekeyinplace = IsYes(details.updatekeyinplace);

  text.arguments.resize(details.arguments.size());
  for (size_t i = 0; i < details.arguments.size(); ++i) {
    Decode(details.arguments[i].name, encoding, text.arguments[i].name);
    Decode(details.arguments[i].type, encoding, text.arguments[i].type);
  }

  text.columns.resize(details.columns.size());
  for (size_t i = 0; i < details.columns.size(); ++i) {
    const ColumnDetails& raw = details.columns[i];
    ColumnText& column = text.columns[i];
    // Tests the text rather than `present`: "name=" with nothing after it is present, yet must
    // count as no name instead of an empty one.
    if (raw.name.text.empty()) {
      column.name.reset();
    } else {
      Decode(raw.name, encoding, column.name);
    }
    Decode(raw.dbname, encoding, column.dbname);
    const std::string_view dbname = column.dbname ? std::string_view(*column.dbname) : "";
    // The split is made on the decoded text, at the last ".": "dbo.employee.salary" gives table
    // "dbo.employee" and column "salary", and "id" gives an empty table and column "id".
    const size_t dot = dbname.rfind('.');
    column.table.assign(dot == std::string_view::npos ? std::string_view() : dbname.substr(0, dot));
    column.db_column.assign(dot == std::string_view::npos ? dbname : dbname.substr(dot + 1));
    Decode(raw.type, encoding, column.type);
    Decode(raw.values, encoding, column.values);
    Decode(raw.initial, encoding, column.initial);
    column.key = IsYes(raw.key);
    column.identity = IsYes(raw.identity);
    column.update = IsYes(raw.update);
    column.updatewhereclause = IsYes(raw.updatewhereclause);
  }

  // A size of 0 also drops the computed fields of an earlier file when the references are not
  // wanted.
  text.computes.resize(needs.references ? details.computes.size() : 0);
  for (size_t i = 0; i < text.computes.size(); ++i) {
    Decode(details.computes[i].name, encoding, text.computes[i].name);
    Decode(details.computes[i].expression, encoding, text.computes[i].expression);
  }

  std::string source;
  Decode(text.data_source == DataSource::Procedure ? details.procedure : details.retrieve, encoding,
         source);
  text.tables.clear();
  TableList tables{text.tables, {}};
  if (text.data_source == DataSource::PbSelect) {
    std::vector<std::string_view> names;
    // `names` are views into `source`, so it must stay unchanged until the loop below is done.
    FindSelectTables(source, names);
    std::string table;
    for (std::string_view name : names) {
      table.clear();
      // `source` has had one level of escapes decoded and is already UTF-8; the name's inner
      // escapes need this second decoding, hence the fixed encoding.
      AppendExportText(name, true, ExportEncoding::Utf8, table);
      tables.Add(table);
    }
  }
  for (const ColumnText& column : text.columns) tables.Add(column.table);
  if (text.update_table.has_value()) tables.Add(*text.update_table);
  // Comes last, when the columns, the computed fields and the tables gathered so far are in
  // `text`. The TABLE groups above are sought for a PBSELECT only, so the tables of a plain SQL
  // retrieve are not in the list before this call.
  MakeDataWindowReferences(source, needs, text);
}

}  // namespace colvane
