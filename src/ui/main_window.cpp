// The controls stand at the window model's places, without Qt's layouts: at the
// window's smallest where FitPlaces puts them (a text too wide for the user's
// font makes its control, and the neighbours it would cover, give way), and
// in a larger window where the model's FollowedPlace takes them.
#include "ui/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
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
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

#include "platform/path_text.h"
#include "present/readable_colour.h"
#include "present/source_to_open.h"
#include "present/viewed_run.h"
#include "present/window_details.h"
#include "run/folder_run.h"
#include "ui/columns_page.h"
#include "ui/fitted_layout.h"
#include "ui/queued_run_view.h"
#include "ui/wrapping_check_box.h"
#include "workspace/workspace_file.h"

namespace colvane {

namespace {

enum class Wrap { OneLine, Lines };

// A control's caption as the window model gives it.
QString CaptionOf(WindowControlId id) {
  const std::string_view text = WindowControlOf(id).text;
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* MakeLabel(QWidget* parent, const char* name, WindowControlId id,
                  Wrap wrap = Wrap::OneLine) {
  auto* label = new QLabel(CaptionOf(id), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Only labels two lines tall wrap; a one-line label that wrapped would push
  // its last words below its bottom edge, out of sight.
  label->setWordWrap(wrap == Wrap::Lines);
  return label;
}

// A hue of the window model, readable on `background`.
QColor ReadableOn(const QColor& background, RgbColour on_light, RgbColour on_dark) {
  const QColor rgb = background.toRgb();
  const RgbColour colour =
      ReadableTextColour({rgb.red(), rgb.green(), rgb.blue()}, on_light, on_dark);
  return QColor(colour.red, colour.green, colour.blue);
}

void SetTextColour(QWidget* widget, QColor colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

QPushButton* MakeButton(QWidget* parent, const char* name, WindowControlId id) {
  auto* button = new QPushButton(CaptionOf(id), parent);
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

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, WindowControlId id, bool ticked) {
  auto* box = new WrappingCheckBox(CaptionOf(id), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(ticked);
  return box;
}

// The widest texts the counters hold: a million files, and more than a week in seconds.
const QString kWidestFileCount = QStringLiteral("999999");
const QString kWidestSeconds = QStringLiteral("999999");

QRect QtRect(const Rect& rect) { return QRect(rect.left, rect.top, rect.width, rect.height); }

Rect ModelRect(const QRect& rect) { return {rect.left(), rect.top(), rect.width(), rect.height()}; }

// Qt's logical pixels are pixels at 96 DPI; its scaling carries them to the screen's.
constexpr int kLogicalDpi = 96;

}  // namespace

void OpenWithDesktop(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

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
  // A PowerBuilder solution or project names a run as its folder does.
  const bool workspace = IsWorkspaceFile(Path(path.toLocal8Bit().toStdString()));
  if (!QFileInfo(path).isDir() && !(workspace && QFileInfo(path).isFile())) return QString();
  return QDir::toNativeSeparators(QDir::cleanPath(path));
}

// A run from the window: what it was asked, its details sink, the view it
// speaks to, and its thread.
struct WindowRun {
  explicit WindowRun(RunOptions run_options, bool write_csv)
      : options(std::move(run_options)), details(write_csv) {}
  RunOptions options;
  WindowDetails details;
  QueuedRunView view;
  std::thread thread;
};

MainWindow::MainWindow(FileServices& files) : files_(files) {
  setObjectName(QStringLiteral("main_window"));
  setWindowTitle(QString::fromLatin1(kApplicationTitle));
  setWindowIcon(ColvaneIcon());
  setAcceptDrops(true);

  folder_label_ = Place(MakeLabel(this, "folder_label", kFolderLabel, Wrap::Lines), kFolderLabel);
  folder_edit_ = Place(MakeLineEdit(this, "folder_edit"), kFolderBox);
  start_button_ = Place(MakeButton(this, "start_button", kStartButton), kStartButton);
  note_label_ = Place(MakeLabel(this, "note_label", kNoteLabel), kNoteLabel);
  files_heading_ = Place(MakeLabel(this, "files_heading", kFromFileHeading), kFromFileHeading);
  files_box_ = Place(MakeTextBox(this, "files_box"), kFileLinesBox);
  // The right box is the first of two pages; its tab carries its caption.
  result_tabs_ = Place(new QTabWidget(this), kResultTabs);
  result_tabs_->setObjectName(QStringLiteral("result_tabs"));
  // Both tabs always show whole; scroll buttons would only take Tab stops.
  result_tabs_->tabBar()->setUsesScrollButtons(false);
  extraction_box_ = MakeTextBox(result_tabs_, "extraction_box");
  result_tabs_->addTab(
      extraction_box_,
      QString::fromUtf8(kExtractionTab.data(), static_cast<qsizetype>(kExtractionTab.size())));
  columns_page_ = new ColumnsPage(result_tabs_);
  result_tabs_->addTab(
      columns_page_,
      QString::fromUtf8(kColumnsTab.data(), static_cast<qsizetype>(kColumnsTab.size())));
  copy_failed_check_ =
      Place(MakeCheckBox(this, "copy_failed_check", kCopyFailedCheck, true), kCopyFailedCheck);
  file_count_label_ = Place(MakeLabel(this, "file_count_label", kFileCountLabel), kFileCountLabel,
                            kWidestFileCount);
  complete_label_ = Place(MakeLabel(this, "complete_label", kCompleteLabel), kCompleteLabel);
  close_button_ = Place(MakeButton(this, "close_button", kCloseButton), kCloseButton);
  seconds_label_ =
      Place(MakeLabel(this, "seconds_label", kSecondsLabel), kSecondsLabel, kWidestSeconds);
  seconds_caption_ = Place(MakeLabel(this, "seconds_caption", kSecondsCaption), kSecondsCaption);

  // Between the folder box and Start, in the gap that the folder box leaves.
  browse_button_ = Place(MakeButton(this, "browse_button", kBrowseButton), kBrowseButton);
  browse_button_->setToolTip(QStringLiteral("Choose the folder"));
  // Right of "Seconds Elapsed", where the window is empty.
  warning_line_ = Place(MakeLabel(this, "warning_line", kWarningLine), kWarningLine);
  // The run's further options, all off until the user ticks them.
  details_check_ = Place(MakeCheckBox(this, "details_check", kDetailsCheck, false), kDetailsCheck);
  uses_check_ = Place(MakeCheckBox(this, "uses_check", kUsesCheck, false), kUsesCheck);
  subfolders_check_ =
      Place(MakeCheckBox(this, "subfolders_check", kSubfoldersCheck, false), kSubfoldersCheck);
  libraries_check_ =
      Place(MakeCheckBox(this, "libraries_check", kLibrariesCheck, false), kLibrariesCheck);
  columns_page_->SetSourceOpener([this](std::string_view file) { OpenSource(file); });

  // The design's order, then the pages and the grid's controls.
  QWidget* const tab_order[] = {folder_edit_,
                                subfolders_check_,
                                libraries_check_,
                                extraction_box_,
                                files_box_,
                                start_button_,
                                copy_failed_check_,
                                details_check_,
                                uses_check_,
                                close_button_,
                                browse_button_,
                                result_tabs_->tabBar(),
                                columns_page_->filter_box(),
                                columns_page_->grid(),
                                columns_page_->save_button()};
  for (size_t i = 1; i < std::size(tab_order); ++i) {
    QWidget::setTabOrder(tab_order[i - 1], tab_order[i]);
  }
  FitToFont();
  resize(client_size_);
  LayOut();
  folder_edit_->setFocus();
  ColourTheCounters();

  folder_edit_->installEventFilter(this);
  for (QPlainTextEdit* box : {files_box_, extraction_box_})
    box->viewport()->installEventFilter(this);

  view_ = std::make_unique<WindowRunView>(
      *this, RunControls{*file_count_label_, *seconds_label_, *warning_line_, *files_box_,
                         *extraction_box_});

  // What a run says reaches the window at this pace: the counters and the
  // boxes' lines as often as WindowRunView wants them.
  run_timer_ = new QTimer(this);
  run_timer_->setInterval(static_cast<int>(kRepaintInterval.count()) * 2);
  connect(run_timer_, &QTimer::timeout, this, [this] { ShowRunProgress(); });
  connect(start_button_, &QPushButton::clicked, this, [this] { StartFolderRun(); });
  connect(folder_edit_, &QLineEdit::returnPressed, this, [this] { StartFolderRun(); });
  connect(close_button_, &QPushButton::clicked, this, [this] { close(); });
  connect(browse_button_, &QPushButton::clicked, this, [this] { Browse(); });
}

MainWindow::~MainWindow() {
  if (run_) {
    run_->view.RequestStop();
    run_->thread.join();
  }
}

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
  if (run_) return;
  const WindowOptions chosen = Options();
  // "Also write column details (ex_cols.csv)": the CSV only; colvane-cli offers the JSON too.
  run_ = std::make_unique<WindowRun>(
      RunOptionsFor(PathFromText(folder_edit_->text().toLocal8Bit().toStdString()), chosen,
                    run_jobs_),
      chosen.details);
  WindowRun& run = *run_;
  view_->BeginRun();
  start_button_->setEnabled(false);
  // The grid keeps the previous run's rows until this run reaches its first file.
  // A solution's or project's reports go beside it.
  const Path given = TrimBlanks(run.options.folder);
  view_->SetGridFeed(
      [this, folder = IsWorkspaceFile(given) ? given.parent_path() : given] {
        rows_folder_ = folder;
        columns_page_->Clear();
        columns_page_->SetSaveFolder(QString::fromLocal8Bit(MessageText(folder)));
      },
      [this, &run] { columns_page_->AddCsvRows(run.details.TakeRows()); });
  run.thread = std::thread([this, &run] {
    try {
      RunOptions options = run.options;
      Workspace workspace;
      if (const Path file = TrimBlanks(options.folder); IsWorkspaceFile(file)) {
        workspace = ReadWorkspace(files_, file, "");
        options.folder = workspace.folder;
        options.projects = workspace.projects;
      }
      if (workspace.status.ok()) {
        StartViewedRun(options, files_, run.view, {&run.details});
      } else {
        run.view.ShowError(workspace.status.error);
      }
    } catch (const std::exception& failure) {
      // Nothing of the run may end the program; the user learns that it stopped.
      run.view.ShowError(std::string("The run stopped: ") + failure.what());
    }
    // Dropped, should the window be gone by then.
    QMetaObject::invokeMethod(
        this, [this] { EndRun(); }, Qt::QueuedConnection);
  });
  run_timer_->start();
}

void MainWindow::ShowRunProgress() {
  // A box that a tick opened waits for the user; the ticks meanwhile keep
  // what the run says for later, in order.
  if (!run_ || replaying_) return;
  replaying_ = true;
  run_->view.ReplayOnto(*view_);
  view_->RefreshView();
  replaying_ = false;
}

void MainWindow::EndRun() {
  if (!run_) return;
  if (replaying_) {
    // A box is open: the run's last words come once it is closed.
    QTimer::singleShot(run_timer_->interval(), this, [this] { EndRun(); });
    return;
  }
  run_->thread.join();
  run_timer_->stop();
  ShowRunProgress();
  if (!run_) return;
  view_->TakeGridRows();
  view_->SetGridFeed(nullptr, nullptr);
  view_->EndRun();
  run_.reset();
  start_button_->setEnabled(true);
  if (close_after_run_) {
    close_after_run_ = false;
    close();
  }
}

WindowOptions MainWindow::Options() const {
  return {copy_failed_check_->isChecked(), details_check_->isChecked(),
          subfolders_check_->isChecked(), libraries_check_->isChecked(), uses_check_->isChecked()};
}

void MainWindow::PlaceControl(QWidget* control, WindowControlId id, const QString& widest_text) {
  const WindowControl& layout = WindowControlOf(id);
  const QRect place = QtRect(PixelsOf(layout.place, kLogicalDpi));
  design_.push_back({control, &layout, place, place, widest_text});
  control->setGeometry(place);
}

void MainWindow::FitToFont() {
  std::vector<LayoutItem> items;
  items.reserve(design_.size());
  for (const DesignPlace& design : design_) {
    TextRoom room = TextRoomOf(*design.control, design.place.size(), design.widest_text);
    // The tabs hold the "Columns" page, whose row of controls must show whole.
    if (design.control == result_tabs_) {
      room.wider.width =
          std::max(room.wider.width, columns_page_->SmallestWidth() + result_tabs_->width() -
                                         result_tabs_->contentsRect().width() + 4);
    }
    items.push_back({ModelRect(design.place), room});
  }
  const std::vector<Rect> places = FitPlaces(items, kMinGap, kTouching);
  QRect extent;
  for (size_t i = 0; i < places.size(); ++i) {
    design_[i].fitted = QtRect(places[i]);
    extent |= design_[i].fitted;
  }
  const Size minimum = MinimumClient(ModelRect(extent),
                                     {PixelsFromTwips(kDesignClientWidthTwips, kLogicalDpi),
                                      PixelsFromTwips(kDesignClientHeightTwips, kLogicalDpi)},
                                     {PixelsFromTwips(kRightMarginTwips, kLogicalDpi),
                                      PixelsFromTwips(kBottomMarginTwips, kLogicalDpi)});
  client_size_ = QSize(minimum.width, minimum.height);
  setMinimumSize(client_size_);
  LayOut();
}

void MainWindow::LayOut() {
  const Size extra{width() - client_size_.width(), height() - client_size_.height()};
  for (const DesignPlace& design : design_) {
    design.control->setGeometry(
        QtRect(FollowedPlace(*design.layout, ModelRect(design.fitted), extra)));
  }
  // The note line: a character's space right of "Seconds Elapsed", to the right margin.
  const int right_edge =
      std::max(width(), client_size_.width()) - PixelsFromTwips(kRightMarginTwips, kLogicalDpi);
  warning_line_->setGeometry(QtRect(
      NoteLinePlace(ModelRect(warning_line_->geometry()), ModelRect(seconds_caption_->geometry()),
                    warning_line_->fontMetrics().averageCharWidth(), right_edge)));
  if (view_) view_->FitWarningLine();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!design_.empty()) LayOut();
}

void MainWindow::OpenSource(std::string_view file) {
  if (rows_folder_.empty()) return;
  if (!exports_) exports_ = std::make_unique<QTemporaryDir>();
  Path open;
  const FileStatus found =
      exports_->isValid()
          ? SourceToOpen(files_, rows_folder_, file,
                         PathFromText(exports_->path().toLocal8Bit().toStdString()), open)
          : FileStatus::Failed("no temporary folder");
  if (!found.ok()) {
    view_->ShowError("Could not open " + std::string(file) + ": " + found.error);
    return;
  }
  open_file_(QString::fromLocal8Bit(MessageText(open)));
}

void MainWindow::ColourTheCounters() {
  // The labels stand on the window's own background.
  const QColor background = palette().color(QPalette::Window);
  SetTextColour(file_count_label_, ReadableOn(background, kYellowOnLight, kYellowOnDark));
  const QColor blue = ReadableOn(background, kBlueOnLight, kBlueOnDark);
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
  if (run_) {
    run_->view.RequestStop();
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
      if (run_ || !drag->mimeData() || DroppedFolder(*drag->mimeData()).isEmpty()) {
        return false;
      }
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString folder =
          run_ || !drop->mimeData() ? QString() : DroppedFolder(*drop->mimeData());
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
