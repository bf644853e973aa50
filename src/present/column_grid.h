// ColumnGrid: the rows of the window's "Columns" grid, one per column entry
// with the fields of ex_cols.csv, sorted and filtered as the user asks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reports/details_reports.h"

namespace colvane {

// A DataWindow's rows as the grid takes them: its own fields (file,
// datawindow, update_table to arguments) once, then each column entry's, each
// field the text ex_cols.csv writes for it before quoting. Nothing for a
// DataWindow without entries.
void AppendGridRows(const DataWindowNames& names, const DataWindowText& details, std::string& out);

class ColumnGrid {
 public:
  ColumnGrid();

  // The fields of a row, in the order and with the names of ex_cols.csv's header.
  std::size_t ColumnCount() const { return captions_.size(); }
  std::string_view Caption(std::size_t column) const { return captions_[column]; }

  // Rows as AppendGridRows makes them for each DataWindow of a run. They
  // join the shown rows at their place in the sort order, when the filter
  // takes them.
  void AddRows(std::string_view rows);
  // Rows as ex_cols.csv holds them (without its header); a row whose
  // DataWindow fields are those of the row before joins its DataWindow.
  void AddCsvRows(std::string_view csv);
  void Clear();

  // M: every row; N: the rows the filter takes.
  std::size_t RowCount() const { return rows_.size(); }
  std::size_t ShownCount() const { return shown_.size(); }
  // A field of the row shown at `shown_row`, as ex_cols.csv writes it unquoted.
  std::string_view Field(std::size_t shown_row, std::size_t column) const;
  // "N of M columns".
  std::string CountLine() const;

  // A stable sort: rows with equal fields keep the run's order, descending
  // too. The column number and updatewhere compare as numbers, the other
  // fields as text with ASCII letter case aside.
  void SortBy(std::size_t column, bool descending);
  // No sort: the run's order.
  void Unsort();
  // Rows of which any field holds `text`, ASCII letter case aside; and rows
  // that `text` read as TABLE.COLUMN or TABLE names as --find does. Empty text takes every row.
  void SetFilter(std::string_view text);

  // The rows shown at `shown_rows` as tab-separated text with a header line,
  // CR LF line ends; a field with a tab, quote or line break is quoted.
  std::string CopyText(std::span<const std::size_t> shown_rows) const;
  // The shown rows as ex_cols.csv is written: byte-order mark, header, rows.
  std::string CsvText() const;

  // Where the shown row's source is: ex_cols.csv's file field, and the DataWindow.
  std::string_view FileOf(std::size_t shown_row) const { return Field(shown_row, 0); }

  // Bytes held, for the benchmark's memory line.
  std::size_t HeldBytes() const;

 private:
  struct Row {
    std::uint64_t fields;      // where its column fields start: Store's place
    std::uint32_t datawindow;  // index into datawindows_
  };
  void AddRecords(std::string_view records);
  // Puts a record's fields in the arena; their place: the block, then the offset in it.
  std::uint64_t Store(std::string_view fields);
  std::string_view FieldAt(std::uint64_t at, std::size_t index) const;
  // A row's column fields, its flags kept in one byte.
  std::uint64_t StoreRow(std::string_view fields);
  std::string_view RowFieldAt(std::uint64_t at, std::size_t index) const;
  std::string_view RowField(std::size_t row, std::size_t column) const;
  // The filter's judgement of the row's DataWindow fields, and of its column fields.
  bool DataWindowMatches(std::size_t row) const;
  bool ColumnMatches(std::size_t row) const;
  // The filter's judgement of the rows from `first` on.
  void JudgeFrom(std::size_t first);
  void SortRange(std::size_t first);
  void RebuildShown();

  std::vector<std::string> captions_;
  // Fields back to back, each its length (7 bits a byte, high bit: more
  // bytes follow) then its bytes: a DataWindow's own fields once, each row's
  // column fields after. In blocks that are filled and never moved, so that
  // the arena grows without copying what it holds or keeping twice the room
  // it needs.
  std::vector<std::string> blocks_;
  std::string row_room_;  // StoreRow's
  std::vector<std::uint64_t> datawindows_;
  std::vector<Row> rows_;
  std::vector<std::uint32_t> order_;  // every row, in the sort order
  std::vector<std::uint32_t> shown_;  // the rows of order_ the filter takes
  std::vector<std::uint8_t> taken_;   // by row: the filter takes it
  std::string filter_;
  std::string filter_lower_;
  FindName find_;
  bool find_valid_ = false;
  std::size_t sort_column_ = 0;
  bool sorted_ = false;
  bool descending_ = false;
  // The DataWindow fields of the CSV rows last added, to join a DataWindow's rows.
  std::string last_datawindow_key_;
};

}  // namespace colvane
