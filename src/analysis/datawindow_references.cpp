// The rows of one DataWindow in the order they stand in every export.
#include "analysis/datawindow_references.h"

#include "analysis/computed_references.h"
#include "analysis/pbselect_reader.h"
#include "analysis/pbselect_sql.h"
#include "analysis/sql_references.h"

namespace colvane {

void MakeDataWindowReferences(std::string_view source_text, DataWindowText& text) {
  std::vector<TableReference>& rows = text.references;
  rows.clear();
  text.sql.clear();
  std::string table;
  std::string column;
  for (const ColumnText& entry : text.columns) {
    if (!entry.dbname.has_value() || entry.dbname->empty()) continue;
    SplitColumnName(*entry.dbname, table, column);
    rows.push_back({table, column, ReferenceRole::Column});
    if (!text.update_table.has_value() || text.update_table->empty()) continue;
    std::string update_table;
    AppendUnquotedName(*text.update_table, update_table);
    if (entry.update) rows.push_back({update_table, column, ReferenceRole::Update});
    if (entry.key) rows.push_back({std::move(update_table), column, ReferenceRole::Key});
  }
  const size_t retrieve_rows = rows.size();
  switch (text.data_source) {
    case DataSource::PbSelect: {
      PbSelect select;
      ReadPbSelect(source_text, select);
      AppendPbSelectSql(select, text.sql);
      AppendPbSelectReferences(select, rows);
      break;
    }
    case DataSource::Sql:
      text.sql.assign(source_text);
      ReadSqlReferences(source_text, rows);
      break;
    case DataSource::Procedure:
      text.sql.assign(source_text);
      break;
    case DataSource::None:
      break;
  }
  // A PBSELECT's tables are listed already, from its TABLE groups.
  for (size_t i = retrieve_rows; i < rows.size() && text.data_source == DataSource::Sql; ++i) {
    if (rows[i].role != ReferenceRole::Table) continue;
    bool listed = false;
    for (const std::string& known : text.tables) {
      table.clear();
      AppendUnquotedName(known, table);
      listed = listed || SameName(table, rows[i].table);
    }
    if (!listed) text.tables.push_back(rows[i].table);
  }
  for (const ComputeText& compute : text.computes) {
    AppendComputedReferences(compute.expression, text.columns, rows);
  }
  DropRepeatedReferences(rows);
}

}  // namespace colvane
