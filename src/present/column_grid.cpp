// The rows come from the CSV writer's own lines and go back out through its
// field writer, so that the grid and ex_cols.csv cannot differ; the --find
// rules are the search's own.
#include "present/column_grid.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "reports/csv_field.h"
#include "reports/details_reports.h"

namespace colvane {

namespace {

// Fields of ex_cols.csv's rows the grid reads for itself.
constexpr std::size_t kColumnNumber = 2;
constexpr std::size_t kTable = 5;
constexpr std::size_t kDbColumn = 6;
constexpr std::size_t kUpdateWhere = 15;
constexpr std::size_t kSql = 17;
constexpr std::size_t kTables = 18;
constexpr std::size_t kRowFields = kColumnFieldsEnd - kColumnFieldsBegin;
constexpr std::size_t kOwnFields = kDetailsCsvFields - kRowFields;

// The records of AppendGridRows: a DataWindow's own fields, or a row's.
constexpr char kDataWindowRecord = 'D';
constexpr char kRowRecord = 'R';

// A row's key, identity, update and updatewhereclause: fields 6 to 9 of its
// column fields, kept as bits of a byte before the others, with kFlagsKept
// set; a byte of 0 when one is neither yes nor no, all 12 fields following.
constexpr std::size_t kFirstFlag = 6;
constexpr std::size_t kFlagFields = 4;
constexpr std::uint8_t kFlagsKept = 0x80;

// The arena's blocks: a record larger than this has a block of its own.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// A field as the grid shows it: without the "'" that AppendCsvField puts
// before a text a spreadsheet would take for a formula, and puts back on saving.
void Unguard(std::string& field) {
  if (field.size() >= 2 && field[0] == '\'' &&
      std::string_view("=+-@\t\r").find(field[1]) != std::string_view::npos) {
    field.erase(0, 1);
  }
}

// One record of RFC 4180 text from `text` on; `text` moves past its line end.
void ReadRecord(std::string_view& text, std::vector<std::string>& fields) {
  fields.clear();
  std::size_t at = 0;
  for (;;) {
    std::string field;
    if (at < text.size() && text[at] == '"') {
      ++at;
      while (at < text.size()) {
        if (text[at] == '"') {
          if (at + 1 < text.size() && text[at + 1] == '"') {
            field += '"';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        field += text[at++];
      }
    }
    const std::size_t end = text.find_first_of(",\r\n", at);
    field.append(
        text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    Unguard(field);
    fields.push_back(std::move(field));
    if (end == std::string_view::npos) {
      text = {};
      return;
    }
    at = end + 1;
    if (text[end] == ',') continue;
    if (text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
    text.remove_prefix(at);
    return;
  }
}

void AppendField(std::string_view field, std::string& arena) {
  std::size_t length = field.size();
  do {
    const auto low = static_cast<unsigned char>(length & 0x7F);
    length >>= 7;
    arena += static_cast<char>(length != 0 ? low | 0x80 : low);
  } while (length != 0);
  arena += field;
}

// Moves `at` past `count` fields of `text`; false when they do not fit in it.
bool SkipFields(std::string_view text, std::size_t& at, std::size_t count) {
  for (std::size_t field = 0; field < count; ++field) {
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
      if (at >= text.size() || shift > 56) return false;
      const auto byte = static_cast<unsigned char>(text[at++]);
      length |= static_cast<std::size_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) break;
    }
    if (length > text.size() - at) return false;
    at += length;
  }
  return true;
}

// The field `index` of the fields starting at `at`.
std::string_view FieldIn(std::string_view arena, std::uint64_t at, std::size_t index) {
  for (;;) {
    std::size_t length = 0;
    int shift = 0;
    for (;;) {
      const auto byte = static_cast<unsigned char>(arena[at++]);
      length |= static_cast<std::size_t>(byte & 0x7F) << shift;
      shift += 7;
      if ((byte & 0x80) == 0) break;
    }
    if (index == 0) return std::string_view(arena).substr(at, length);
    at += length;
    --index;
  }
}

// A field for tab-separated text, which Excel reads with CSV's quoting.
void AppendTabField(std::string_view field, std::string& out) {
  if (field.find_first_of("\t\"\r\n") == std::string_view::npos) {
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

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// `needle` is lower case already.
bool HoldsIgnoringCase(std::string_view haystack, std::string_view needle) {
  if (needle.empty()) return true;
  if (needle.size() > haystack.size()) return false;
  const std::size_t last = haystack.size() - needle.size();
  const char first = needle.front();
  for (std::size_t at = 0; at <= last; ++at) {
    if (Lower(haystack[at]) != first) continue;
    std::size_t i = 1;
    while (i < needle.size() && Lower(haystack[at + i]) == needle[i]) ++i;
    if (i == needle.size()) return true;
  }
  return false;
}

bool IsNumberField(std::size_t column) { return column == kColumnNumber || column == kUpdateWhere; }

long long NumberOf(std::string_view field) {
  long long number = -1;  // an empty field before every number
  std::from_chars(field.data(), field.data() + field.size(), number);
  return number;
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(Lower(x)) < static_cast<unsigned char>(Lower(y));
  });
}

}  // namespace

ColumnGrid::ColumnGrid() {
  std::string header;
  AppendDetailsCsvHeader(header);
  std::string_view text(header);
  // Past the byte-order mark.
  text.remove_prefix(std::min(text.find_first_not_of("\xEF\xBB\xBF"), text.size()));
  ReadRecord(text, captions_);
}

void AppendGridRows(const DataWindowNames& names, const DataWindowText& details, std::string& out) {
  if (details.columns.empty()) return;
  DataWindowFields own;
  GetDataWindowFields(names, details, own);
  out += kDataWindowRecord;
  for (const std::string_view field : own.fields) AppendField(field, out);
  ColumnFields column;
  for (std::size_t i = 0; i < details.columns.size(); ++i) {
    GetColumnFields(i + 1, details.columns[i], column);
    out += kRowRecord;
    for (const std::string_view field : column.fields) AppendField(field, out);
  }
}

void ColumnGrid::AddRows(std::string_view rows) {
  last_datawindow_key_.clear();
  AddRecords(rows);
}

void ColumnGrid::AddCsvRows(std::string_view csv) {
  std::string records;
  std::vector<std::string> fields;
  std::string key;
  while (!csv.empty()) {
    ReadRecord(csv, fields);
    if (fields.size() != kDetailsCsvFields) continue;
    key.clear();
    for (std::size_t i = 0; i < kDetailsCsvFields; ++i) {
      if (i < kColumnFieldsBegin || i >= kColumnFieldsEnd) AppendField(fields[i], key);
    }
    if (key != last_datawindow_key_) {
      records += kDataWindowRecord;
      records += key;
      last_datawindow_key_ = key;
    }
    records += kRowRecord;
    for (std::size_t i = kColumnFieldsBegin; i < kColumnFieldsEnd; ++i) {
      AppendField(fields[i], records);
    }
  }
  AddRecords(records);
}

void ColumnGrid::AddRecords(std::string_view records) {
  const std::size_t first = rows_.size();
  std::size_t at = 0;
  while (at < records.size()) {
    const char kind = records[at++];
    std::size_t end = at;
    // What is no whole record, or a row before any DataWindow, ends the rows.
    if (kind == kDataWindowRecord && SkipFields(records, end, kOwnFields)) {
      datawindows_.push_back(Store(records.substr(at, end - at)));
    } else if (kind == kRowRecord && !datawindows_.empty() &&
               SkipFields(records, end, kRowFields)) {
      rows_.push_back({StoreRow(records.substr(at, end - at)),
                       static_cast<std::uint32_t>(datawindows_.size() - 1)});
    } else {
      break;
    }
    at = end;
  }
  if (rows_.size() == first) return;
  for (std::size_t row = first; row < rows_.size(); ++row) {
    order_.push_back(static_cast<std::uint32_t>(row));
  }
  JudgeFrom(first);
  if (sorted_) {
    SortRange(first);
    RebuildShown();
  } else {
    for (std::size_t row = first; row < rows_.size(); ++row) {
      if (taken_[row] != 0) shown_.push_back(static_cast<std::uint32_t>(row));
    }
  }
}

std::uint64_t ColumnGrid::Store(std::string_view fields) {
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < fields.size()) {
    blocks_.emplace_back();
    blocks_.back().reserve(std::max(kBlockBytes, fields.size()));
  }
  std::string& block = blocks_.back();
  const std::uint64_t at = (static_cast<std::uint64_t>(blocks_.size() - 1) << 32) | block.size();
  block.append(fields);
  return at;
}

std::uint64_t ColumnGrid::StoreRow(std::string_view fields) {
  // The four flags, each "yes" or "no" as the CSV writer makes them, go into
  // the byte before the other fields.
  std::uint8_t flags = kFlagsKept;
  for (std::size_t flag = 0; flag < kFlagFields; ++flag) {
    const std::string_view value = FieldIn(fields, 0, kFirstFlag + flag);
    if (value == "yes") {
      flags |= static_cast<std::uint8_t>(1U << flag);
    } else if (value != "no") {
      flags = 0;
      break;
    }
  }
  std::string& row = row_room_;
  row.assign(1, static_cast<char>(flags));
  if (flags == 0) {
    row += fields;
  } else {
    // The fields before the flags, then those after them.
    std::size_t flags_at = 0;
    SkipFields(fields, flags_at, kFirstFlag);
    std::size_t after = flags_at;
    SkipFields(fields, after, kFlagFields);
    row.append(fields, 0, flags_at);
    row.append(fields, after);
  }
  return Store(row);
}

std::string_view ColumnGrid::RowFieldAt(std::uint64_t at, std::size_t index) const {
  const auto flags = static_cast<std::uint8_t>(blocks_[at >> 32][at & 0xFFFFFFFFU]);
  if (flags == 0) return FieldAt(at + 1, index);
  if (index < kFirstFlag) return FieldAt(at + 1, index);
  if (index < kFirstFlag + kFlagFields) {
    return (flags & (1U << (index - kFirstFlag))) != 0 ? "yes" : "no";
  }
  return FieldAt(at + 1, index - kFlagFields);
}

std::string_view ColumnGrid::FieldAt(std::uint64_t at, std::size_t index) const {
  return FieldIn(blocks_[at >> 32], at & 0xFFFFFFFFU, index);
}

void ColumnGrid::Clear() {
  blocks_.clear();
  datawindows_.clear();
  rows_.clear();
  order_.clear();
  shown_.clear();
  taken_.clear();
  last_datawindow_key_.clear();
}

std::string_view ColumnGrid::RowField(std::size_t row, std::size_t column) const {
  const Row& r = rows_[row];
  if (column >= kColumnFieldsBegin && column < kColumnFieldsEnd) {
    return RowFieldAt(r.fields, column - kColumnFieldsBegin);
  }
  const std::size_t own =
      column < kColumnFieldsBegin ? column : column - (kColumnFieldsEnd - kColumnFieldsBegin);
  return FieldAt(datawindows_[r.datawindow], own);
}

std::string_view ColumnGrid::Field(std::size_t shown_row, std::size_t column) const {
  if (shown_row >= shown_.size() || column >= kDetailsCsvFields) return {};
  return RowField(shown_[shown_row], column);
}

std::string ColumnGrid::CountLine() const {
  return std::to_string(shown_.size()) + " of " + std::to_string(rows_.size()) + " columns";
}

bool ColumnGrid::DataWindowMatches(std::size_t row) const {
  for (std::size_t column = 0; column < kDetailsCsvFields; ++column) {
    if (column == kColumnFieldsBegin) column = kColumnFieldsEnd;
    // The query's text names many columns: it would take every row of the DataWindow.
    if (column == kSql) continue;
    if (HoldsIgnoringCase(RowField(row, column), filter_lower_)) return true;
  }
  if (!find_valid_) return false;
  std::string_view tables = RowField(row, kTables);
  while (!tables.empty()) {
    const std::size_t end = std::min(tables.find(';'), tables.size());
    if (FindNamesTable(find_, tables.substr(0, end))) return true;
    tables.remove_prefix(std::min(end + 1, tables.size()));
  }
  return false;
}

bool ColumnGrid::ColumnMatches(std::size_t row) const {
  for (std::size_t column = kColumnFieldsBegin; column < kColumnFieldsEnd; ++column) {
    if (HoldsIgnoringCase(RowField(row, column), filter_lower_)) return true;
  }
  // A column entry without a dbname has neither table nor db_column.
  const std::string_view table = RowField(row, kTable);
  const std::string_view db_column = RowField(row, kDbColumn);
  return find_valid_ && !(table.empty() && db_column.empty()) &&
         FindNamesColumn(find_, table, db_column);
}

void ColumnGrid::JudgeFrom(std::size_t first) {
  taken_.resize(rows_.size());
  if (filter_.empty()) {
    std::fill(taken_.begin() + static_cast<std::ptrdiff_t>(first), taken_.end(), 1);
    return;
  }
  // A DataWindow's own fields are judged once for all its rows.
  std::uint32_t judged = UINT32_MAX;
  bool datawindow_taken = false;
  for (std::size_t row = first; row < rows_.size(); ++row) {
    if (rows_[row].datawindow != judged) {
      judged = rows_[row].datawindow;
      datawindow_taken = DataWindowMatches(row);
    }
    taken_[row] = datawindow_taken || ColumnMatches(row) ? 1 : 0;
  }
}

void ColumnGrid::SortRange(std::size_t first) {
  const std::size_t column = sort_column_;
  const bool descending = descending_;
  const auto middle = order_.begin() + static_cast<std::ptrdiff_t>(first);
  // Each row's field found once, not at every comparison.
  if (IsNumberField(column)) {
    std::vector<long long> keys(rows_.size());
    for (std::size_t row = 0; row < rows_.size(); ++row)
      keys[row] = NumberOf(RowField(row, column));
    auto before = [&keys, descending](std::uint32_t a, std::uint32_t b) {
      return descending ? keys[b] < keys[a] : keys[a] < keys[b];
    };
    std::stable_sort(middle, order_.end(), before);
    std::inplace_merge(order_.begin(), middle, order_.end(), before);
    return;
  }
  std::vector<std::string_view> keys(rows_.size());
  for (std::size_t row = 0; row < rows_.size(); ++row) keys[row] = RowField(row, column);
  auto before = [&keys, descending](std::uint32_t a, std::uint32_t b) {
    return descending ? LessIgnoringCase(keys[b], keys[a]) : LessIgnoringCase(keys[a], keys[b]);
  };
  std::stable_sort(middle, order_.end(), before);
  // The earlier rows come first among equals: they were listed first.
  std::inplace_merge(order_.begin(), middle, order_.end(), before);
}

void ColumnGrid::RebuildShown() {
  shown_.clear();
  for (const std::uint32_t row : order_) {
    if (taken_[row] != 0) shown_.push_back(row);
  }
}

void ColumnGrid::SortBy(std::size_t column, bool descending) {
  if (column >= kDetailsCsvFields) return;
  sort_column_ = column;
  descending_ = descending;
  sorted_ = true;
  std::iota(order_.begin(), order_.end(), 0U);
  SortRange(0);
  RebuildShown();
}

void ColumnGrid::Unsort() {
  sorted_ = false;
  std::iota(order_.begin(), order_.end(), 0U);
  RebuildShown();
}

void ColumnGrid::SetFilter(std::string_view text) {
  filter_.assign(text);
  filter_lower_.clear();
  for (const char c : text) filter_lower_ += Lower(c);
  find_valid_ = ParseFindName(filter_, find_);
  JudgeFrom(0);
  RebuildShown();
}

std::string ColumnGrid::CopyText(std::span<const std::size_t> shown_rows) const {
  std::string text;
  for (std::size_t column = 0; column < kDetailsCsvFields; ++column) {
    if (column > 0) text += '\t';
    AppendTabField(captions_[column], text);
  }
  text += "\r\n";
  for (const std::size_t shown_row : shown_rows) {
    if (shown_row >= shown_.size()) continue;
    for (std::size_t column = 0; column < kDetailsCsvFields; ++column) {
      if (column > 0) text += '\t';
      AppendTabField(Field(shown_row, column), text);
    }
    text += "\r\n";
  }
  return text;
}

std::string ColumnGrid::CsvText() const {
  std::string text(kUtf8ByteOrderMark);
  AppendDetailsCsvHeader(text);
  for (std::size_t shown_row = 0; shown_row < shown_.size(); ++shown_row) {
    for (std::size_t column = 0; column < kDetailsCsvFields; ++column) {
      if (column > 0) text += ',';
      AppendCsvField(Field(shown_row, column), text);
    }
    text += "\r\n";
  }
  return text;
}

std::size_t ColumnGrid::HeldBytes() const {
  std::size_t held = blocks_.capacity() * sizeof(std::string);
  for (const std::string& block : blocks_) held += block.capacity();
  return held + datawindows_.capacity() * sizeof(std::uint64_t) + rows_.capacity() * sizeof(Row) +
         (order_.capacity() + shown_.capacity()) * 4 + taken_.capacity();
}

}  // namespace colvane
