// The rows of one DataWindow in the order they stand in every export.
#include "analysis/datawindow_references.h"

#include "analysis/computed_references.h"
#include "analysis/pbselect_reader.h"
#include "analysis/pbselect_sql.h"
#include "analysis/sql_references.h"

namespace colvane {

// Builds the rows in stages: column entries, then the retrieve by its kind, then computed fields,
// with repeats dropped at the end. The columns, computes and table list in `text` must be filled
// beforehand. `rows` also serves as working space when only the tables of SQL text are wanted, and
// is then emptied before returning.
void MakeDataWindowReferences(std::string_view source_text, DetailsNeeds needs,
                              DataWindowText& text) {
  std::vector<TableReference>& rows = text.references;
  rows.clear();
  text.sql.clear();
  std::string table;
  std::string column;
  std::string update_table;
  const bool updates = text.update_table.has_value() && !text.update_table->empty();
  if (updates) AppendUnquotedName(*text.update_table, update_table);
  for (const ColumnText& entry : text.columns) {
    if (!needs.references) break;
    if (!entry.dbname.has_value() || entry.dbname->empty()) continue;
    SplitColumnName(*entry.dbname, table, column);
    rows.push_back({table, column, ReferenceRole::Column});
    if (!updates) continue;
    if (entry.update) rows.push_back({update_table, column, ReferenceRole::Update});
    // Update and key rows take the update table, not the table in the dbname: dbname "a.id" with
    // update table "b" gives a.id as column and b.id as key.
    if (entry.key) rows.push_back({update_table, column, ReferenceRole::Key});
  }
  // Marks where the retrieve's rows start, so the table search below passes over the column
  // entries' rows.
  const size_t retrieve_rows = rows.size();
  switch (text.data_source) {
    case DataSource::PbSelect: {
      if (!needs.sql && !needs.references) break;
      PbSelect select;
      ReadPbSelect(source_text, select);
      if (needs.sql) AppendPbSelectSql(select, text.sql);
      if (needs.references) AppendPbSelectReferences(select, rows);
      break;
    }
    case DataSource::Sql:
      if (needs.sql) text.sql.assign(source_text);
      // The tables field takes the tables the text reads, whatever else is asked.
      if (needs.references) {
        ReadSqlReferences(source_text, rows);
      } else {
        ReadSqlTables(source_text, rows);
      }
      break;
    case DataSource::Procedure:
      if (needs.sql) text.sql.assign(source_text);
      break;
    case DataSource::None:
      break;
  }
  // A PBSELECT's tables are listed already, from its TABLE groups.
  for (size_t i = retrieve_rows; i < rows.size() && text.data_source == DataSource::Sql; ++i) {
    if (rows[i].role != ReferenceRole::Table) continue;
    bool listed = false;
    for (const std::string& known : text.tables) {
      // AppendUnquotedName adds to its target, so the shared buffer is emptied for each name.
      table.clear();
      AppendUnquotedName(known, table);
      listed = listed || SameName(table, rows[i].table);
    }
    // A table added here is seen by the search for the next row, so one that the SQL names twice
    // is added once.
    if (!listed) text.tables.push_back(rows[i].table);
  }
  if (!needs.references) {
    // Must come after the tables are merged, as they were read into these rows.
    rows.clear();
    return;
  }
  for (const ComputeText& compute : text.computes) {
    AppendComputedReferences(compute.expression, text.columns, rows);
  }
  DropRepeatedReferences(rows);
}

}  // namespace colvane
