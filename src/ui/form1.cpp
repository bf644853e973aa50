// The controls stand at fixed places given in twips, without layouts, so that
// they keep their places and sizes whatever the window's size.
#include "ui/form1.h"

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

#include "platform/path_text.h"
#include "run/folder_run.h"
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

Form1::Form1(FileServices& files) : files_(files) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromLatin1(kApplicationTitle));
  setWindowIcon(ColvaneIcon());
  resize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));
  setAcceptDrops(true);

  Label1 =
      MakeLabel(this, "Label1", "Folder where  .srd files exist", TwipsRect(240, 360, 1335, 375));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setGeometry(TwipsRect(1680, 360, 5775, 285));
  Command1 = MakeButton(this, "Command1", "Start", TwipsRect(8280, 360, 1935, 375));
  Label4 = MakeLabel(this, "Label4", "", TwipsRect(2760, 720, 3255, 255));
  SetTextColour(Label4, QColor(0, 0, 255));
  Label2 = MakeLabel(this, "Label2", "From File,  retrieve = ", TwipsRect(360, 1080, 2175, 255));
  Label3 = MakeLabel(this, "Label3", "Extraction:", TwipsRect(5760, 1080, 1695, 255));
  Text2[0] = MakeTextBox(this, "Text2(0)", TwipsRect(240, 1328, 5280, 4575));
  Text2[1] = MakeTextBox(this, "Text2(1)", TwipsRect(5640, 1328, 5280, 4575));
  Check1 = new WrappingCheckBox(QStringLiteral("Copy failed files to a different folder"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->setGeometry(TwipsRect(240, 6120, 3375, 375));
  Check1->setChecked(true);
  Label5 = MakeLabel(this, "Label5", "0", TwipsRect(4680, 6360, 615, 255));
  SetTextColour(Label5, QColor(255, 255, 128));
  Label6 = MakeLabel(this, "Label6", "Complete", TwipsRect(5520, 6360, 855, 255));
  Command2 = MakeButton(this, "Command2", "Close", TwipsRect(8520, 6360, 1815, 375));
  Label7 = MakeLabel(this, "Label7", "0", TwipsRect(4680, 6840, 735, 255));
  SetTextColour(Label7, QColor(0, 0, 255));
  Label8 = MakeLabel(this, "Label8", "Seconds Elapsed", TwipsRect(5520, 6840, 1335, 255));

  // Between Text1 and Start, in the gap that the folder box leaves.
  BrowseButton = MakeButton(this, "BrowseButton", "...", TwipsRect(7515, 360, 675, 285));
  BrowseButton->setToolTip(QStringLiteral("Choose the folder"));
  // Right of "Seconds Elapsed", where the window is empty.
  WarningLine = MakeLabel(this, "WarningLine", "", TwipsRect(6960, 6840, 3810, 255));

  QWidget::setTabOrder(Text1, Text2[1]);
  QWidget::setTabOrder(Text2[1], Text2[0]);
  QWidget::setTabOrder(Text2[0], Command1);
  QWidget::setTabOrder(Command1, Check1);
  QWidget::setTabOrder(Check1, Command2);
  QWidget::setTabOrder(Command2, BrowseButton);
  Text1->setFocus();

  Text1->installEventFilter(this);
  for (QPlainTextEdit* box : Text2) box->viewport()->installEventFilter(this);

  view_ = std::make_unique<FormRunView>(*this, *Label5, *Label7, *WarningLine);

  connect(Command1, &QPushButton::clicked, this, [this] { StartFolderRun(); });
  connect(Text1, &QLineEdit::returnPressed, this, [this] { StartFolderRun(); });
  connect(Command2, &QPushButton::clicked, this, [this] { close(); });
  connect(BrowseButton, &QPushButton::clicked, this, [this] { Browse(); });
}

Form1::~Form1() = default;

void Form1::Load() {
  setWindowTitle(QString::fromLatin1(kApplicationTitle) + QLatin1Char(' ') +
                 QString::fromLatin1(kVersionText));
  // The restored window stands centred; opened, it is maximised.
  const QSize client(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));
  if (QScreen* here = screen()) {
    setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, client, here->availableGeometry()));
  }
  showMaximized();
}

void Form1::StartFolderRun() {
  // A second Start from inside a run (a queued signal, say) is not a new run.
  if (running_) return;
  running_ = true;
  view_->BeginRun();
  {
    RunInputGuard guard(*this);
    try {
      RunOptions options;
#ifdef _WIN32
      // The box's text as the system's wide names, whatever the code page holds.
      options.folder = Path(Text1->text().toStdWString());
#else
      options.folder = PathFromText(Text1->text().toLocal8Bit().toStdString());
#endif
      options.copy_failed = Check1->isChecked();
      options.jobs = run_jobs_;
      StartRun(options, {files_, *view_});
    } catch (const std::exception& failure) {
      // Nothing of the run may end the program; the user learns that it stopped.
      view_->ShowError(std::string("The run stopped: ") + failure.what());
    }
    guard.DropQueuedInput();
  }
  running_ = false;
}

void Form1::Browse() {
  const QString typed = Text1->text().trimmed();
  const QString start = !typed.isEmpty() && QFileInfo(typed).isDir() ? typed : QDir::homePath();
  const QString chosen = choose_folder_(*this, start);
  if (!chosen.isEmpty()) Text1->setText(QDir::toNativeSeparators(chosen));
}

void Form1::closeEvent(QCloseEvent* event) {
  // A close request during a run is dropped like any other input.
  if (running_) {
    event->ignore();
    return;
  }
  event->accept();
}

bool Form1::TakeFolderDrag(QEvent* event) {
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
      Text1->setText(folder);
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      return true;
    }
    default:
      return false;
  }
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
  if (!TakeFolderDrag(event)) event->ignore();
}

void Form1::dragMoveEvent(QDragMoveEvent* event) {
  if (!TakeFolderDrag(event)) event->ignore();
}

void Form1::dropEvent(QDropEvent* event) {
  if (!TakeFolderDrag(event)) event->ignore();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (TakeFolderDrag(event)) return true;
  return QWidget::eventFilter(watched, event);
}

}  // namespace colvane
