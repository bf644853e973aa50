// New rows of an unsorted grid come at its end and are inserted; a sort or a
// filter moves rows anywhere, and the view then takes the grid anew.
#include "ui/column_grid_model.h"

#include <algorithm>
#include <limits>

namespace colvane {

namespace {

QString TextOf(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Qt counts rows in int, so a larger count is cut to the largest int: 3,000,000,000 rows become
// 2,147,483,647.
int RowsOf(std::size_t count) {
  return static_cast<int>(std::min<std::size_t>(count, std::numeric_limits<int>::max()));
}

}  // namespace

// A valid parent is a cell, and a table's cells have no children. The answer is shown_rows_ and
// not the grid's own count, so that it changes only between a begin and an end call.
int ColumnGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_rows_;
}

int ColumnGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(grid_.ColumnCount());
}

QVariant ColumnGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= shown_rows_) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  return TextOf(
      grid_.Field(static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column())));
}

QVariant ColumnGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // A first click on a header sorts ascending, the next descending.
  if (role == Qt::InitialSortOrderRole) return static_cast<int>(Qt::AscendingOrder);
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || static_cast<std::size_t>(section) >= grid_.ColumnCount()) return {};
  return TextOf(grid_.Caption(static_cast<std::size_t>(section)));
}

void ColumnGridModel::sort(int column, Qt::SortOrder order) {
  beginResetModel();
  // The view passes -1 when no column carries the sort indicator.
  if (column < 0) {
    grid_.Unsort();
    sorted_ = false;
  } else {
    grid_.SortBy(static_cast<std::size_t>(column), order == Qt::DescendingOrder);
    sorted_ = true;
  }
  shown_rows_ = RowsOf(grid_.ShownCount());
  endResetModel();
}

void ColumnGridModel::AddCsvRows(std::string_view csv) {
  if (csv.empty()) return;
  if (sorted_) {
    beginResetModel();
    grid_.AddRows(csv);
    shown_rows_ = RowsOf(grid_.ShownCount());
    endResetModel();
    return;
  }
  grid_.AddRows(csv);
  const int now = RowsOf(grid_.ShownCount());
  // Rows that leave the shown count as it was must not be announced: the last row, now - 1, would
  // then lie before the first.
  if (now == shown_rows_) return;
  // The last index is included: with 10 rows shown and 13 now, rows 10 to 12 are announced.
  beginInsertRows(QModelIndex(), shown_rows_, now - 1);
  shown_rows_ = now;
  endInsertRows();
}

void ColumnGridModel::Clear() {
  beginResetModel();
  // sorted_ stays as it was, so rows added after clearing a sorted grid still come with a reset.
  grid_.Clear();
  shown_rows_ = 0;
  endResetModel();
}

void ColumnGridModel::SetFilter(const QString& text) {
  beginResetModel();
  // The named array keeps the bytes alive while the grid reads them through the view.
  const QByteArray utf8 = text.toUtf8();
  grid_.SetFilter(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
  shown_rows_ = RowsOf(grid_.ShownCount());
  endResetModel();
}

}  // namespace colvane
