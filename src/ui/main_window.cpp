// The controls stand at fixed places given in twips, without layouts; a text too
// wide for the user's font makes its control, and the neighbours it would cover, give way.
#include "ui/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <iterator>
#include <string>

#include "platform/path_text.h"
#include "run/details_writer.h"
#include "run/folder_run.h"
#include "ui/fitted_layout.h"
#include "ui/readable_colour.h"
#include "ui/run_input_guard.h"
#include "ui/twips.h"
#include "ui/wrapping_check_box.h"

namespace colvane {

namespace {

enum class Wrap { OneLine, Lines };

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, Wrap wrap = Wrap::OneLine) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Only labels two lines tall wrap; a one-line label that wrapped would push
  // its last words below its bottom edge, out of sight.
  label->setWordWrap(wrap == Wrap::Lines);
  return label;
}

// The counters' hues: the file count yellow, the seconds and the note blue;
// a darker shade on a light background, a lighter one on a dark background.
const QColor kYellowOnLight(128, 96, 0);
const QColor kYellowOnDark(255, 255, 128);
const QColor kBlueOnLight(0, 0, 255);
const QColor kBlueOnDark(128, 170, 255);

void SetTextColour(QWidget* widget, QColor colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  // Enter presses the button that has the focus, as Space does; a plain window
  // has no default button that Enter would press from elsewhere.
  button->setAutoDefault(true);
  button->setDefault(false);
  return button;
}

// The column lines of the blocks start with a TAB: four spaces' indent, not
// the default's 80 pixels.
void SetTabStops(QPlainTextEdit* box) {
  box->setTabStopDistance(4 * box->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
}

QPlainTextEdit* MakeTextBox(QWidget* parent, const char* name) {
  auto* box = new QPlainTextEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Tab moves on to the next control, as in the window's other boxes.
  box->setTabChangesFocus(true);
  SetTabStops(box);
  return box;
}

QLineEdit* MakeLineEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const char* text, bool ticked) {
  auto* box = new WrappingCheckBox(QString::fromLatin1(text), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(ticked);
  return box;
}

// The widest texts the counters hold: a million files, and more than a week in seconds.
const QString kWidestFileCount = QStringLiteral("999999");
const QString kWidestSeconds = QStringLiteral("999999");

}  // namespace

QIcon ColvaneIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/colvane-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

QString ChooseFolderWithDialog(QWidget& parent, const QString& start) {
  return QFileDialog::getExistingDirectory(&parent, QStringLiteral("Folder where .srd files exist"),
                                           start);
}

QString DroppedFolder(const QMimeData& data) {
  if (!data.hasUrls()) return QString();
  const QList<QUrl> urls = data.urls();
  // One folder names the run; several things dropped at once name none.
  if (urls.size() != 1 || !urls.front().isLocalFile()) return QString();
  const QString path = urls.front().toLocalFile();
  if (!QFileInfo(path).isDir()) return QString();
  return QDir::toNativeSeparators(QDir::cleanPath(path));
}

MainWindow::MainWindow(FileServices& files) : files_(files) {
  setObjectName(QStringLiteral("main_window"));
  setWindowTitle(QString::fromLatin1(kApplicationTitle));
  setWindowIcon(ColvaneIcon());
  setAcceptDrops(true);

  folder_label_ =
      Place(MakeLabel(this, "folder_label", "Folder where  .srd files exist", Wrap::Lines), 240,
            360, 1335, 375);
  folder_edit_ = Place(MakeLineEdit(this, "folder_edit"), 1680, 360, 5775, 285);
  start_button_ = Place(MakeButton(this, "start_button", "Start"), 8280, 360, 1935, 375);
  note_label_ = Place(MakeLabel(this, "note_label", ""), 2760, 720, 3255, 255);
  files_heading_ =
      Place(MakeLabel(this, "files_heading", "From File,  retrieve = "), 360, 1080, 2175, 255);
  extraction_heading_ =
      Place(MakeLabel(this, "extraction_heading", "Extraction:"), 5760, 1080, 1695, 255);
  files_box_ = Place(MakeTextBox(this, "files_box"), 240, 1328, 5280, 4575);
  extraction_box_ = Place(MakeTextBox(this, "extraction_box"), 5640, 1328, 5280, 4575);
  copy_failed_check_ = Place(
      MakeCheckBox(this, "copy_failed_check", "Copy failed files to a different folder", true), 240,
      6120, 3375, 375);
  file_count_label_ =
      Place(MakeLabel(this, "file_count_label", "0"), 4680, 6360, 615, 255, kWidestFileCount);
  complete_label_ = Place(MakeLabel(this, "complete_label", "Complete"), 5520, 6360, 855, 255);
  close_button_ = Place(MakeButton(this, "close_button", "Close"), 8520, 6360, 1815, 375);
  seconds_label_ =
      Place(MakeLabel(this, "seconds_label", "0"), 4680, 6840, 735, 255, kWidestSeconds);
  seconds_caption_ =
      Place(MakeLabel(this, "seconds_caption", "Seconds Elapsed"), 5520, 6840, 1335, 255);

  // Between the folder box and Start, in the gap that the folder box leaves.
  browse_button_ = Place(MakeButton(this, "browse_button", "..."), 7515, 360, 675, 285);
  browse_button_->setToolTip(QStringLiteral("Choose the folder"));
  // Right of "Seconds Elapsed", where the window is empty.
  warning_line_ = Place(MakeLabel(this, "warning_line", ""), 6960, 6840, 3810, 255);
  // The run's further options, all off until the user ticks them.
  details_check_ =
      Place(MakeCheckBox(this, "details_check", "Also write column details (ex_cols.csv)", false),
            240, 6600, 3375, 375);
  subfolders_check_ = Place(MakeCheckBox(this, "subfolders_check", "Include subfolders", false),
                            6120, 720, 2055, 285);
  libraries_check_ = Place(MakeCheckBox(this, "libraries_check", "Read .pbl libraries", false),
                           8280, 720, 2055, 285);

  QWidget* const tab_order[] = {
      folder_edit_,  subfolders_check_,  libraries_check_, extraction_box_, files_box_,
      start_button_, copy_failed_check_, details_check_,   close_button_,   browse_button_};
  for (size_t i = 1; i < std::size(tab_order); ++i) {
    QWidget::setTabOrder(tab_order[i - 1], tab_order[i]);
  }
  FitToFont();
  resize(client_size_);
  folder_edit_->setFocus();
  ColourTheCounters();

  folder_edit_->installEventFilter(this);
  for (QPlainTextEdit* box : {files_box_, extraction_box_})
    box->viewport()->installEventFilter(this);

  view_ = std::make_unique<WindowRunView>(
      *this, RunControls{*file_count_label_, *seconds_label_, *warning_line_, *files_box_,
                         *extraction_box_});

  connect(start_button_, &QPushButton::clicked, this, [this] { StartFolderRun(); });
  connect(folder_edit_, &QLineEdit::returnPressed, this, [this] { StartFolderRun(); });
  connect(close_button_, &QPushButton::clicked, this, [this] { close(); });
  connect(browse_button_, &QPushButton::clicked, this, [this] { Browse(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::Load() {
  setWindowTitle(QString::fromLatin1(kApplicationTitle) + QLatin1Char(' ') +
                 QString::fromLatin1(COLVANE_VERSION_TEXT));
  // The restored window stands centred; opened, it is maximised.
  if (QScreen* here = screen()) {
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, client_size_,
                                    here->availableGeometry()));
  }
  showMaximized();
}

void MainWindow::StartFolderRun() {
  // A second Start from inside a run (a queued signal, say) is not a new run.
  if (running_) return;
  running_ = true;
  view_->BeginRun();
  {
    RunInputGuard guard(*this);
    try {
      const WindowOptions chosen = Options();
      RunOptions options;
      options.folder = PathFromText(folder_edit_->text().toLocal8Bit().toStdString());
      options.copy_failed = chosen.copy_failed;
      options.subfolders = chosen.subfolders;
      options.libraries = chosen.libraries;
      options.libraries_choice = "tick \"Read .pbl libraries\"";
      options.jobs = run_jobs_;
      // "Also write column details (ex_cols.csv)": the CSV only; colvane-cli offers the JSON too.
      DetailsWriter details(true, false);
      StartRun(options, {files_, *view_, chosen.details ? &details : nullptr});
    } catch (const std::exception& failure) {
      // Nothing of the run may end the program; the user learns that it stopped.
      view_->ShowError(std::string("The run stopped: ") + failure.what());
    }
    guard.DropQueuedInput();
  }
  view_->EndRun();
  running_ = false;
  if (close_after_run_) {
    close_after_run_ = false;
    close();
  }
}

WindowOptions MainWindow::Options() const {
  return {copy_failed_check_->isChecked(), details_check_->isChecked(),
          subfolders_check_->isChecked(), libraries_check_->isChecked()};
}

void MainWindow::PlaceControl(QWidget* control, int left, int top, int width, int height,
                              const QString& widest_text) {
  const QRect place = TwipsRect(left, top, width, height);
  design_.push_back({control, place, widest_text});
  control->setGeometry(place);
}

void MainWindow::FitToFont() {
  std::vector<LayoutItem> items;
  items.reserve(design_.size());
  for (const DesignPlace& design : design_) {
    items.push_back(
        {design.place, TextRoomOf(*design.control, design.place.size(), design.widest_text)});
  }
  const std::vector<QRect> places = FitPlaces(items);
  QRect extent;
  for (size_t i = 0; i < places.size(); ++i) {
    design_[i].control->setGeometry(places[i]);
    extent |= places[i];
  }
  client_size_ = QSize(std::max(TwipsToPixels(kClientWidthTwips),
                                extent.right() + 1 + TwipsToPixels(kRightMarginTwips)),
                       std::max(TwipsToPixels(kClientHeightTwips),
                                extent.bottom() + 1 + TwipsToPixels(kBottomMarginTwips)));
}

void MainWindow::ColourTheCounters() {
  // The labels stand on the window's own background.
  const QColor background = palette().color(QPalette::Window);
  SetTextColour(file_count_label_, ReadableTextColour(background, kYellowOnLight, kYellowOnDark));
  const QColor blue = ReadableTextColour(background, kBlueOnLight, kBlueOnDark);
  SetTextColour(seconds_label_, blue);
  SetTextColour(note_label_, blue);
}

void MainWindow::changeEvent(QEvent* event) {
  // A new palette (the desktop's theme switched to dark, say) colours the counters anew.
  if (event->type() == QEvent::PaletteChange) ColourTheCounters();
  // Another font or style lays the controls out anew; a restored window grows to hold them.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    FitToFont();
    for (QPlainTextEdit* box : {files_box_, extraction_box_}) SetTabStops(box);
    if (isVisible() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
      resize(size().expandedTo(client_size_));
    }
  }
  QWidget::changeEvent(event);
}

void MainWindow::Browse() {
  const QString typed = folder_edit_->text().trimmed();
  const QString start = !typed.isEmpty() && QFileInfo(typed).isDir() ? typed : QDir::homePath();
  const QString chosen = choose_folder_(*this, start);
  if (!chosen.isEmpty()) folder_edit_->setText(QDir::toNativeSeparators(chosen));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closed during a run (the title bar, Alt+F4, the window manager): the run
  // stops after the file in hand and writes no report; the window closes once
  // the run has returned.
  if (running_) {
    view_->RequestStop();
    close_after_run_ = true;
    event->ignore();
    return;
  }
  event->accept();
}

bool MainWindow::TakeFolderDrag(QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (running_ || !drag->mimeData() || DroppedFolder(*drag->mimeData()).isEmpty()) {
        return false;
      }
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString folder =
          running_ || !drop->mimeData() ? QString() : DroppedFolder(*drop->mimeData());
      if (folder.isEmpty()) return false;
      folder_edit_->setText(folder);
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      return true;
    }
    default:
      return false;
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!TakeFolderDrag(event)) event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (!TakeFolderDrag(event)) event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
  if (!TakeFolderDrag(event)) event->ignore();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (TakeFolderDrag(event)) return true;
  return QWidget::eventFilter(watched, event);
}

}  // namespace colvane
