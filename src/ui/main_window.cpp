// The controls stand at fixed places given in twips, without layouts, so that
// they keep their places and sizes whatever the window's size.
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
#include <exception>
#include <string>

#include "run/folder_run.h"
#include "ui/readable_colour.h"
#include "ui/run_input_guard.h"
#include "ui/twips.h"
#include "ui/wrapping_check_box.h"

namespace colvane {

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, QRect place) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Only labels taller than a line wrap; a one-line label that wrapped would
  // push its last words below its bottom edge, out of sight.
  label->setGeometry(place);
  label->setWordWrap(2 * place.height() > 3 * label->fontMetrics().height());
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

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, QRect place) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  // A plain window has no default or cancel button; Enter and Escape do not press these.
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setGeometry(place);
  return button;
}

QPlainTextEdit* MakeTextBox(QWidget* parent, const char* name, QRect place) {
  auto* box = new QPlainTextEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Tab moves on to the next control, as in the window's other boxes.
  box->setTabChangesFocus(true);
  box->setGeometry(place);
  return box;
}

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

MainWindow::MainWindow(RunState& state, FileServices& files) : state_(state), files_(files) {
  setObjectName(QStringLiteral("main_window"));
  setWindowTitle(QString::fromLatin1(kApplicationTitle));
  setWindowIcon(ColvaneIcon());
  resize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));
  setAcceptDrops(true);

  folder_label_ = MakeLabel(this, "folder_label", "Folder where  .srd files exist",
                            TwipsRect(240, 360, 1335, 375));
  folder_edit_ = new QLineEdit(this);
  folder_edit_->setObjectName(QStringLiteral("folder_edit"));
  folder_edit_->setGeometry(TwipsRect(1680, 360, 5775, 285));
  start_button_ = MakeButton(this, "start_button", "Start", TwipsRect(8280, 360, 1935, 375));
  note_label_ = MakeLabel(this, "note_label", "", TwipsRect(2760, 720, 3255, 255));
  files_heading_ =
      MakeLabel(this, "files_heading", "From File,  retrieve = ", TwipsRect(360, 1080, 2175, 255));
  extraction_heading_ =
      MakeLabel(this, "extraction_heading", "Extraction:", TwipsRect(5760, 1080, 1695, 255));
  files_box_ = MakeTextBox(this, "files_box", TwipsRect(240, 1328, 5280, 4575));
  extraction_box_ = MakeTextBox(this, "extraction_box", TwipsRect(5640, 1328, 5280, 4575));
  copy_failed_check_ =
      new WrappingCheckBox(QStringLiteral("Copy failed files to a different folder"), this);
  copy_failed_check_->setObjectName(QStringLiteral("copy_failed_check"));
  copy_failed_check_->setGeometry(TwipsRect(240, 6120, 3375, 375));
  copy_failed_check_->setChecked(true);
  file_count_label_ = MakeLabel(this, "file_count_label", "0", TwipsRect(4680, 6360, 615, 255));
  complete_label_ = MakeLabel(this, "complete_label", "Complete", TwipsRect(5520, 6360, 855, 255));
  close_button_ = MakeButton(this, "close_button", "Close", TwipsRect(8520, 6360, 1815, 375));
  seconds_label_ = MakeLabel(this, "seconds_label", "0", TwipsRect(4680, 6840, 735, 255));
  seconds_caption_ =
      MakeLabel(this, "seconds_caption", "Seconds Elapsed", TwipsRect(5520, 6840, 1335, 255));

  // Between the folder box and Start, in the gap that the folder box leaves.
  browse_button_ = MakeButton(this, "browse_button", "...", TwipsRect(7515, 360, 675, 285));
  browse_button_->setToolTip(QStringLiteral("Choose the folder"));
  // Right of "Seconds Elapsed", where the window is empty.
  warning_line_ = MakeLabel(this, "warning_line", "", TwipsRect(6960, 6840, 3810, 255));

  QWidget::setTabOrder(folder_edit_, extraction_box_);
  QWidget::setTabOrder(extraction_box_, files_box_);
  QWidget::setTabOrder(files_box_, start_button_);
  QWidget::setTabOrder(start_button_, copy_failed_check_);
  QWidget::setTabOrder(copy_failed_check_, close_button_);
  QWidget::setTabOrder(close_button_, browse_button_);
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
  state_.VersionText = COLVANE_VERSION_TEXT;
  setWindowTitle(QString::fromLatin1(kApplicationTitle) + QLatin1Char(' ') +
                 QString::fromLocal8Bit(state_.VersionText));
  // The restored window stands centred; opened, it is maximised.
  const QSize client(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));
  if (QScreen* here = screen()) {
    setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, client, here->availableGeometry()));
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
      StartRun(state_, {files_, *view_}, folder_edit_->text().toLocal8Bit().toStdString(),
               copy_failed_check_->isChecked());
    } catch (const std::exception& failure) {
      // Nothing of the run may end the program; the user learns that it stopped.
      view_->ShowError(std::string("The run stopped: ") + failure.what());
    }
    guard.DropQueuedInput();
  }
  view_->EndRun();
  running_ = false;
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
  QWidget::changeEvent(event);
}

void MainWindow::Browse() {
  const QString typed = folder_edit_->text().trimmed();
  const QString start = !typed.isEmpty() && QFileInfo(typed).isDir() ? typed : QDir::homePath();
  const QString chosen = choose_folder_(*this, start);
  if (!chosen.isEmpty()) folder_edit_->setText(QDir::toNativeSeparators(chosen));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A close request during a run is dropped like any other input.
  if (running_) {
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
