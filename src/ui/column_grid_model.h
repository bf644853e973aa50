// ColumnGridModel: the "Columns" grid's rows for a QTableView, over the
// window model's ColumnGrid; the view asks only for the rows it draws.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <string_view>

#include "present/column_grid.h"

namespace colvane {

class ColumnGridModel : public QAbstractTableModel {
 public:
  explicit ColumnGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  // A click on a header: ascending first, descending the next time.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // Rows as ex_cols.csv holds them, from a run.
  void AddCsvRows(std::string_view csv);
  void Clear();
  void SetFilter(const QString& text);

  const ColumnGrid& Grid() const { return grid_; }

 private:
  ColumnGrid grid_;
  // The rows the view has been told of: the grid takes new rows before the
  // view hears of them.
  int shown_rows_ = 0;
  bool sorted_ = false;
};

}  // namespace colvane
