// The page's controls stand where the window model's LayOutColumnsPage puts
// them, as in the Windows window; the grid is a view over the model's rows.
#include "ui/columns_page.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QSaveFile>
#include <QTableView>
#include <algorithm>
#include <vector>

#include "present/window_layout.h"
#include "ui/fitted_layout.h"

namespace colvane {

namespace {

// The widest count line the page makes room for: a million rows less one.
const QString kWidestCountLine = QStringLiteral("999999 of 999999 columns");
// Between the page's controls and around them.
constexpr int kGap = 4;
// The filter box shows this many characters at the least.
constexpr int kFilterChars = 6;

QRect QtRect(const Rect& rect) { return QRect(rect.left, rect.top, rect.width, rect.height); }

Size SizeOf(const QSize& size) { return {size.width(), size.height()}; }

QString Utf8Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString ChooseSaveFileWithDialog(QWidget& parent, const QString& suggested) {
  return QFileDialog::getSaveFileName(&parent, QStringLiteral("Save as CSV"), suggested,
                                      QStringLiteral("CSV files (*.csv)"));
}

// The controls are children of the page and are deleted with it. model_ is a member that also has
// the page as its parent; it is destroyed before QWidget deletes its children and leaves their
// list by then, so it is not deleted twice.
ColumnsPage::ColumnsPage(QWidget* parent) : QWidget(parent), model_(this) {
  setObjectName(QStringLiteral("columns_page"));
  filter_box_ = new QLineEdit(this);
  filter_box_->setObjectName(QStringLiteral("filter_box"));
  filter_box_->setPlaceholderText(QStringLiteral("Filter: any text, TABLE or TABLE.COLUMN"));
  filter_box_->setClearButtonEnabled(true);
  count_line_ = new QLabel(this);
  count_line_->setObjectName(QStringLiteral("column_count_line"));
  count_line_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  save_button_ = new QPushButton(Utf8Text(WindowControlOf(kSaveCsvButton).text), this);
  save_button_->setObjectName(QStringLiteral("save_csv_button"));
  // Enter then presses the button while it has the focus.
  save_button_->setAutoDefault(true);

  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("columns_grid"));
  grid_->setModel(&model_);
  // Whole rows are selected because SelectedRowsText asks for selectedRows(), which leaves out a
  // row with only some of its cells selected.
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setWordWrap(false);
  // Tab leaves the grid for the next control instead of stepping from cell to cell.
  grid_->setTabKeyNavigation(false);
  // Rows of one height, told once: the view then lays out 200,000 rows as fast as ten.
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid_->horizontalHeader()->setSectionsClickable(true);
  // No sort until the user asks: the rows come in the run's order.
  grid_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  // Turning sorting on sorts at once by the header's current indicator, so the -1 has to be set
  // before this line; the model takes it as a call to unsort.
  grid_->setSortingEnabled(true);

  // The filter sees the grid's key presses before the grid does, and can keep them from it.
  grid_->installEventFilter(this);
  // A double-click on a row; Enter is the event filter's.
  connect(grid_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { OpenRow(index); });
  // This comes with each change of the text, the clear button's included, so the grid is filtered
  // anew while the user types.
  connect(filter_box_, &QLineEdit::textChanged, this, [this](const QString& text) {
    model_.SetFilter(text);
    UpdateCountLine();
  });
  connect(save_button_, &QPushButton::clicked, this, [this] { SaveAs(); });
  UpdateCountLine();
}

void ColumnsPage::AddCsvRows(std::string_view csv) {
  model_.AddCsvRows(csv);
  UpdateCountLine();
}

void ColumnsPage::Clear() {
  model_.Clear();
  UpdateCountLine();
}

// The label holds a plain copy of the text and does not follow the model, so whatever changes the
// shown rows has to call this afterwards.
void ColumnsPage::UpdateCountLine() {
  count_line_->setText(QString::fromStdString(model_.Grid().CountLine()));
}

QString ColumnsPage::SelectedRowsText() const {
  std::vector<std::size_t> rows;
  // One index comes for each selected row. Its row number is a place among the shown rows, which
  // is also how the model reads the grid.
  for (const QModelIndex& index : grid_->selectionModel()->selectedRows()) {
    rows.push_back(static_cast<std::size_t>(index.row()));
  }
  // In the order the grid shows them, whatever order they were picked in.
  std::sort(rows.begin(), rows.end());
  return Utf8Text(model_.Grid().CopyText(rows));
}

bool ColumnsPage::SaveShownRows(const QString& path) {
  QSaveFile file(path);
  const std::string text = model_.Grid().CsvText();
  // QSaveFile writes to a temporary file, and only commit() puts it in the place of `path`. The
  // steps run in this order and stop at the first that fails, so after a failed open or a short
  // write commit() is not reached and a file already at `path` keeps its contents.
  if (file.open(QIODevice::WriteOnly) &&
      file.write(text.data(), static_cast<qint64>(text.size())) ==
          static_cast<qint64>(text.size()) &&
      file.commit()) {
    return true;
  }
  QMessageBox::critical(this, QStringLiteral("Colvane"),
                        QStringLiteral("Could not save %1: %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
  return false;
}

void ColumnsPage::SaveAs() {
  // Until a save folder has been set, the suggestion lies in the user's home folder.
  const QString suggested = QDir(save_folder_.isEmpty() ? QDir::homePath() : save_folder_)
                                .filePath(QStringLiteral("ex_cols.csv"));
  const QString chosen = choose_save_(*this, suggested);
  // The result can be dropped, since SaveShownRows has already told the user of a failure.
  if (!chosen.isEmpty()) SaveShownRows(chosen);
}

void ColumnsPage::OpenRow(const QModelIndex& index) {
  // The index is invalid when Enter is pressed in a grid without a current cell. Until
  // SetSourceOpener has been given an opener, opening a row does nothing.
  if (!index.isValid() || !open_source_) return;
  open_source_(model_.Grid().FileOf(static_cast<std::size_t>(index.row())));
}

bool ColumnsPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched != grid_ || event->type() != QEvent::KeyPress) {
    return QWidget::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->matches(QKeySequence::Copy)) {
    QApplication::clipboard()->setText(SelectedRowsText());
    // True ends the event here; passed on, the view's own copy would replace the rows on the
    // clipboard with one cell.
    return true;
  }
  if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
      key->modifiers() == Qt::NoModifier) {
    // The current row is opened, not the selection, so one source opens even when several rows are
    // selected.
    OpenRow(grid_->currentIndex());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Measured with the widest line and not the present one, so that the filter box keeps its width
// while the count grows. The design size of 0 by 0 leaves the text alone to decide.
QSize ColumnsPage::CountLineSize() const {
  const Size size = TextRoomOf(*count_line_, QSize(0, 0), kWidestCountLine).wider;
  return QSize(size.width, size.height);
}

// The size hint serves as the design size, so the result is not smaller than the style's own wish
// for the button.
QSize ColumnsPage::SaveButtonSize() const {
  const Size size = TextRoomOf(*save_button_, save_button_->sizeHint()).wider;
  return QSize(size.width, size.height);
}

int ColumnsPage::SmallestWidth() const {
  const int filter = kFilterChars * filter_box_->fontMetrics().averageCharWidth() +
                     filter_box_->minimumSizeHint().width();
  // The four gaps are one at each end and two between the three controls. With a filter part of 72
  // pixels, a count line of 160 and a button of 90, the page needs 72 + 160 + 90 + 16 = 338.
  return filter + CountLineSize().width() + SaveButtonSize().width() + 4 * kGap;
}

// No Qt layout manages the page, so the controls get their places here alone. Qt sends a resize
// event before a widget is first shown, so they are in place by then.
void ColumnsPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const ColumnsPagePlaces places =
      LayOutColumnsPage({0, 0, width(), height()}, SizeOf(filter_box_->sizeHint()),
                        SizeOf(CountLineSize()), SizeOf(SaveButtonSize()), kGap);
  filter_box_->setGeometry(QtRect(places.filter));
  count_line_->setGeometry(QtRect(places.count));
  save_button_->setGeometry(QtRect(places.save));
  grid_->setGeometry(QtRect(places.grid));
}

}  // namespace colvane
