// The texts of ex_cols.csv and ex_cols.json, and what --find looks for,
// built piece by piece from decoded details so that a run can stream them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/column_details.h"
#include "platform/local_time.h"

namespace colvane {

// The file's report name and the DataWindow's name as the run holds them
// (the system's 8-bit text); written as UTF-8, as AppendNameAsUtf8 does.
struct DataWindowNames {
  std::string_view file;
  std::string_view datawindow;
};

// ex_cols.csv: UTF-8, RFC 4180, CR LF line ends; each field written by
// AppendCsvField (quoted where needed, guarded against formulas).
//
// The header row. The file puts the byte-order mark before it (so that Excel
// reads UTF-8); --find's rows on standard output have none.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
void AppendDetailsCsvHeader(std::string& out);

// One row per column entry; none for a DataWindow without entries. Flags are
// yes or no, an absent value is an empty field; tables are joined with ";",
// and so are the arguments, each its name, a blank and its type.
void AppendDetailsCsvRows(const DataWindowNames& names, const DataWindowText& details,
                          std::string& out);

// The fields of those rows before AppendCsvField writes them, for a reader
// that keeps what repeats on every row of a DataWindow once. A row is
//   file,datawindow, the column entry's 12 fields, then the DataWindow's 6 more.
inline constexpr std::size_t kDetailsCsvFields = 20;
inline constexpr std::size_t kColumnFieldsBegin = 2;  // column_number
inline constexpr std::size_t kColumnFieldsEnd = 14;   // past initial

// The DataWindow's own fields, in the order of the row: file, datawindow,
// update_table, updatewhere, data_source, sql, tables, arguments. Views into
// itself and the details: it stays where it was filled.
struct DataWindowFields {
  std::array<std::string_view, kDetailsCsvFields - (kColumnFieldsEnd - kColumnFieldsBegin)> fields;
  std::string file, datawindow, updatewhere, tables, arguments;  // the fields made here
};
void GetDataWindowFields(const DataWindowNames& names, const DataWindowText& details,
                         DataWindowFields& out);

// A column entry's fields, column_number to initial; `number` counts from 1.
struct ColumnFields {
  std::array<std::string_view, kColumnFieldsEnd - kColumnFieldsBegin> fields;
  std::string number;
};
void GetColumnFields(std::size_t number, const ColumnText& column, ColumnFields& out);

// ex_cols.json, UTF-8 without a byte-order mark, written as
//   {"folder":..,"start":..,"datawindows":[ {..},{..} ],"failed":[..],"end":..}
// in three steps: the begin text, one piece per DataWindow, the end text.
// Times are ISO 8601 in UTC to the second ("2024-05-01T12:34:56Z").
void AppendDetailsJsonBegin(std::string_view folder, WallTime start, std::string& out);

// `first`: no DataWindow has been written before this one (no comma ahead).
// Absent values are null, flags booleans, and a column's table and db_column
// are null without a dbname.
void AppendDetailsJsonDataWindow(const DataWindowNames& names, const DataWindowText& details,
                                 bool first, std::string& out);

// `failed`: the report names of the files that failed, in the run's text.
void AppendDetailsJsonEnd(const std::vector<std::string>& failed, WallTime end, std::string& out);

// The UTC time as ISO 8601 to the second.
std::string IsoUtcTime(WallTime time);

// What --find NAME looks for: TABLE, or TABLE.COLUMN parted at the last ".".
struct FindName {
  std::string table;
  std::string column;  // empty for a bare TABLE
};

// False when `text` names no table: empty, or with an empty part around its last ".".
bool ParseFindName(std::string_view text, FindName& name);

// Whether a column entry with a dbname, its table and db_column as the rows
// write them, is one that `find` names; and whether `table` (one of the
// tables a DataWindow reads or updates) is the table of a bare TABLE.
bool FindNamesColumn(const FindName& find, std::string_view table, std::string_view db_column);
bool FindNamesTable(const FindName& find, std::string_view table);

}  // namespace colvane
