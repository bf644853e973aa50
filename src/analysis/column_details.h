// The details of a DataWindow's column entries and of its data source, read
// from the table block in the same pass as the names, and their text as UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/export_text.h"
#include "analysis/table_references.h"

namespace colvane {

// One attribute value as the export writes it.
struct RawValue {
  std::string_view text;  // between the quotes, escapes as written; or the bare value
  bool present = false;   // the attribute was given
  bool quoted = false;
};

struct ColumnDetails {
  // `text` is exactly the name FindTableColumns gives (empty: the entry gives none).
  RawValue name;
  RawValue dbname;
  RawValue type;
  RawValue key;
  RawValue identity;
  RawValue update;
  RawValue updatewhereclause;
  RawValue values;
  RawValue initial;
};

struct RetrievalArgument {
  RawValue name;
  RawValue type;
};

// A computed field outside the table block: compute(... name=... expression="...").
struct ComputedDetails {
  RawValue name;
  RawValue expression;
};

// What the table block gives besides the names. Values are views into the body.
struct DataWindowDetails {
  std::vector<ColumnDetails> columns;  // every entry, named or not, in the block's order
  RawValue retrieve;
  RawValue procedure;
  RawValue update_table;  // update=
  RawValue updatewhere;
  RawValue updatekeyinplace;
  RawValue arguments_text;                   // arguments=, "(" to its ")"
  std::vector<RetrievalArgument> arguments;  // its groups: (("name", type), ...)
  std::vector<ComputedDetails> computes;     // the computed fields after the block, in order
};

// What of a DataWindow's details a run reads: each part costs a reader of
// its own, so that a run reads only what its reports write.
struct DetailsNeeds {
  bool columns = false;     // the column entries, the data source and its tables
  bool sql = false;         // the retrieve written as SQL text
  bool references = false;  // every table and column used, and the computed fields

  // Any part: the column entries are read, since every other part uses them.
  bool Any() const { return columns || sql || references; }
  DetailsNeeds operator|(const DetailsNeeds& other) const {
    return {columns || other.columns, sql || other.sql, references || other.references};
  }
  bool operator==(const DetailsNeeds&) const = default;
};

inline constexpr DetailsNeeds kEveryDetail{true, true, true};

// A flag's value: "yes" in any letter case.
bool IsYes(const RawValue& value);

// The names exactly as FindTableColumns(body, names) gives them, and in the
// same pass the details of the block, under the same rules for quoted strings,
// nesting and entries. False, `names` and `details` emptied, when the file fails.
//
// An attribute counts at its own level only (an entry's for the column ones,
// the block's for the others), its first occurrence there, and only when "="
// follows the word. Its value starts right after the "=": a quoted string, or a
// bare value that runs to the first white space, to a `"`, or to a ")" that no
// "(" opened inside the value balances (so type=char(40) is whole). The value
// of arguments= is a list of groups, each a name and a type parted by ",".
//
// The details are read ahead of the cursor, which then moves on as in the
// names-only pass: the names cannot differ between the two. After the block,
// with `computes`, the same pass goes on to the end of the body for the
// compute( groups that stand outside any other group, and takes their name=
// and expression=; without, the pass ends with the block.
// (Defined in table_extraction.cpp beside FindTableColumns, whose scanner it shares.)
bool ReadTableBlock(std::string_view body, std::vector<std::string_view>& names,
                    DataWindowDetails& details, bool computes = true);

// The name values of the TABLE(NAME="...") groups of a PBSELECT text whose own
// ~ escapes are already decoded, at any depth, in order; views into `select`,
// their inner escapes as written. (Defined in table_extraction.cpp too.)
void FindSelectTables(std::string_view select, std::vector<std::string_view>& tables);

enum class DataSource { None, PbSelect, Sql, Procedure };

// "none", "pbselect", "sql" or "procedure".
std::string_view DataSourceName(DataSource source);

// The details as UTF-8 text, as the reports write them.
struct ColumnText {
  std::optional<std::string> name{};  // absent when the entry gives none
  std::optional<std::string> dbname{};
  std::string table{};      // the dbname before its last "."; empty without one
  std::string db_column{};  // the dbname after its last "."; all of it without one
  std::optional<std::string> type{};
  std::optional<std::string> values{};
  std::optional<std::string> initial{};
  // IsYes of the values.
  bool key = false;
  bool identity = false;
  bool update = false;
  bool updatewhereclause = false;

  bool operator==(const ColumnText&) const = default;
};

struct ArgumentText {
  std::string name{};
  std::string type{};

  bool operator==(const ArgumentText&) const = default;
};

struct ComputeText {
  std::string name{};
  std::string expression{};

  bool operator==(const ComputeText&) const = default;
};

struct DataWindowText {
  // procedure= gives Procedure; else retrieve= gives PbSelect when its text
  // starts with PBSELECT after white space (in any letter case), else Sql.
  DataSource data_source = DataSource::None;
  std::optional<std::string> update_table{};
  std::optional<int> updatewhere{};  // absent too when not a number
  bool updatekeyinplace = false;
  std::vector<ArgumentText> arguments{};
  // The tables the DataWindow reads or updates, each once (letter case aside,
  // the first spelling kept): a PBSELECT's TABLE groups, then the tables of
  // the columns' dbnames, then the update table.
  std::vector<std::string> tables{};
  std::vector<ColumnText> columns{};  // entry i is column number i + 1
  // The computed fields: with the references only.
  std::vector<ComputeText> computes{};
  // A PBSELECT written as SQL; the retrieve's SQL text; the procedure's text.
  // Made only when the SQL is asked for.
  std::string sql{};
  // Every table and column the DataWindow uses, in the order of ex_refs.csv.
  // Made only when the references are asked for.
  std::vector<TableReference> references{};

  bool operator==(const DataWindowText&) const = default;
};

// Decodes `details` into `text`, which is replaced. `encoding` is that of the
// whole file (EncodingOf its text). What `needs` leaves out stays empty.
void DecodeDetails(const DataWindowDetails& details, ExportEncoding encoding, DataWindowText& text,
                   DetailsNeeds needs = kEveryDetail);

}  // namespace colvane
