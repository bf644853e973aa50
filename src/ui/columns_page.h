// ColumnsPage: the "Columns" tab: a filter box, the count of rows it shows,
// "Save as CSV…" and the grid of every column entry the run found.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string_view>

#include "ui/column_grid_model.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace colvane {

// Asks where to save, starting at `suggested`; an empty text when the user cancels.
using SaveChooser = std::function<QString(QWidget& parent, const QString& suggested)>;
QString ChooseSaveFileWithDialog(QWidget& parent, const QString& suggested);

// Opens the source of a row: its file field (the name the reports give it).
using SourceOpener = std::function<void(std::string_view file)>;

class ColumnsPage : public QWidget {
 public:
  explicit ColumnsPage(QWidget* parent = nullptr);

  // Rows from a run, as ex_cols.csv holds them.
  void AddCsvRows(std::string_view csv);
  void Clear();

  void SetSaveChooser(SaveChooser chooser) { choose_save_ = std::move(chooser); }
  void SetSourceOpener(SourceOpener opener) { open_source_ = std::move(opener); }
  // Where "Save as CSV…" suggests ex_cols.csv: the folder of the last run.
  void SetSaveFolder(const QString& folder) { save_folder_ = folder; }

  // The selected rows as tab-separated text with a header, as Ctrl+C copies them.
  QString SelectedRowsText() const;
  // Writes the shown rows as ex_cols.csv is written; false, after a message, on failure.
  bool SaveShownRows(const QString& path);

  // The narrowest the page can be with its row of controls whole.
  int SmallestWidth() const;

  ColumnGridModel& Model() { return model_; }
  QLineEdit* filter_box() const { return filter_box_; }
  QLabel* count_line() const { return count_line_; }
  QPushButton* save_button() const { return save_button_; }
  QTableView* grid() const { return grid_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Ctrl+C copies whole rows, not the one cell the view would copy.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateCountLine();
  void OpenRow(const QModelIndex& index);
  QSize CountLineSize() const;
  // As large as the button's text needs, as the window's own buttons are.
  QSize SaveButtonSize() const;
  void SaveAs();

  ColumnGridModel model_;
  QLineEdit* filter_box_;
  QLabel* count_line_;
  QPushButton* save_button_;
  QTableView* grid_;
  SaveChooser choose_save_ = ChooseSaveFileWithDialog;
  SourceOpener open_source_;
  QString save_folder_;
};

}  // namespace colvane
