// Tests of MainWindow: the controls as the window shows them, the Tab order, the
// Start action by button and by Enter, the counters across runs, refused runs,
// input during a run, Browse, folder drops and closing.
#include "ui/main_window.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "platform/disk_file_services.h"
#include "present/readable_colour.h"
#include "present/run_messages.h"
#include "run/folder_run.h"
#include "testing/documented_options.h"
#include "testing/shared_data.h"
#include "ui/columns_page.h"
#include "ui/test_boxes.h"
#include "ui/test_window_manager.h"

namespace colvane {
namespace {

// The disk, with a look at every file the run reads and a hook into the run
// at that moment; files named in `unreadable` fail to read.
class WatchedFiles : public DiskFileServices {
 public:
  FileStatus ReadWholeFile(const Path& path, std::string& contents, std::uint64_t largest,
                           ReadRoom* room = nullptr) override {
    reads.push_back(path);
    if (on_read) on_read(path);
    if (unreadable.count(path.filename().string())) {
      return FileStatus::Failed("Permission denied");
    }
    return DiskFileServices::ReadWholeFile(path, contents, largest, room);
  }

  std::vector<Path> reads;
  std::function<void(const Path&)> on_read;
  std::set<std::string> unreadable;
};

// A folder of `count` small .srd files named a.srd, b.srd, ...
QString MakeSourceFolder(const QTemporaryDir& dir, const QString& name, int count) {
  const QString folder = dir.filePath(name);
  QDir().mkpath(folder);
  for (int i = 0; i < count; ++i) {
    QFile file(QDir(folder).filePath(QString(QChar('a' + i)) + QStringLiteral(".srd")));
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write("$PBExportHeader$d_x.srd\r\nrelease 10;\r\n");
  }
  return folder;
}

std::vector<Path> PathsIn(const QString& folder, int count) {
  std::vector<Path> paths;
  for (int i = 0; i < count; ++i) {
    paths.push_back(Path(folder.toLocal8Bit().toStdString()) /
                    (std::string(1, char('a' + i)) + ".srd"));
  }
  return paths;
}

// The runs read one file after another, on the run's thread; the hooks of
// WatchedFiles run there, and touch the window only through what may be
// used from any thread (posted events, the stop request).
struct Window {
  WatchedFiles files;
  MainWindow window{files};
  Window() { window.SetRunJobs(1); }

  // Loads the window and waits until it is on screen.
  bool Open() {
    window.Load();
    return QTest::qWaitForWindowExposed(&window);
  }
  // Until the run in progress has ended and the window shows its end.
  bool RunToEnd() {
    return QTest::qWaitFor([this] { return !window.RunInProgress(); }, 20000);
  }
  // The same, and until it has the keyboard focus: X servers without a window
  // manager do not activate it of themselves.
  bool OpenActive() {
    window.Load();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
  }
};

// The run stops at StopRequested once its outcomes include Stopped.
template <typename Outcome>
constexpr bool KnowsStopped() {
  return requires { Outcome::Stopped; };
}
constexpr bool kRunStops = KnowsStopped<RunOutcome>();
enum class OutcomesWithStop { Completed, Stopped };
enum class OutcomesWithoutStop { Completed };
static_assert(KnowsStopped<OutcomesWithStop>() && !KnowsStopped<OutcomesWithoutStop>());

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ShownText(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) return box->toPlainText();
  if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
    return captions.join(QLatin1Char('|'));
  }
  return QStringLiteral("<no text>");
}

QRect FromTwips(int left, int top, int width, int height) {
  auto px = [](int twips) { return qRound(twips / 15.0); };
  return QRect(px(left), px(top), px(width), px(height));
}

// A counter's colour keeps its hue, yellow or blue, and stands out from the
// window's background at 4.5:1 or more.
bool IsReadableIn(const QColor& colour, const QString& hue, const QWidget& window) {
  const int degrees = colour.hsvHue();
  const bool hue_kept = hue == QStringLiteral("yellow") ? degrees >= 40 && degrees <= 70
                                                        : degrees >= 200 && degrees <= 250;
  const QColor background = window.palette().color(QPalette::Window).toRgb();
  return hue_kept && colour.hsvSaturation() > 100 &&
         ContrastRatio({colour.red(), colour.green(), colour.blue()},
                       {background.red(), background.green(), background.blue()}) >= 4.5;
}

// Whether the control's text shows whole at `size`, measured as Qt measures
// each kind of control (the check boxes wrap their text like word-wrapping labels).
bool TextFits(const QWidget& control, QSize size) {
  const QFontMetrics metrics = control.fontMetrics();
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    if (!label->wordWrap()) {
      return label->sizeHint().width() <= size.width() &&
             label->sizeHint().height() <= size.height();
    }
    return label->minimumSizeHint().width() <= size.width() &&
           label->heightForWidth(size.width()) <= size.height();
  }
  if (const auto* box = qobject_cast<const QCheckBox*>(&control)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.rect = QRect(QPoint(0, 0), size);
    const QRect area = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    const QRect text = metrics.boundingRect(QRect(area.topLeft(), QSize(area.width(), 100000)),
                                            Qt::TextWordWrap | Qt::TextShowMnemonic, box->text());
    return text.width() <= area.width() && text.height() <= area.height();
  }
  const int frame = control.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &control);
  if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
    const int margin = control.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &control);
    return metrics.horizontalAdvance(button->text()) + 2 * margin <= size.width() &&
           metrics.height() + 2 * frame <= size.height();
  }
  if (qobject_cast<const QLineEdit*>(&control)) {
    return metrics.height() + 2 * frame <= size.height();
  }
  return true;  // the text boxes scroll
}

void PressTab(QWidget* focused) { QTest::keyClick(focused, Qt::Key_Tab); }

// A copy of one folder of real exports, which holds customer.customerid.
QString CopyCorpusFolder(const QTemporaryDir& dir) {
  const std::filesystem::path from =
      SharedData("corpus") / "appeon-powerbuilder-autobuild-sales-sourcecode";
  if (!std::filesystem::is_directory(from)) return QString();
  const QString to = dir.filePath(QStringLiteral("sales"));
  std::filesystem::copy(from, to.toStdString());
  return to;
}

// ASCII letter case aside, as the grid sorts.
QByteArray Folded(const QModelIndex& index) { return index.data().toString().toUtf8().toLower(); }

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { temp_ = std::make_unique<QTemporaryDir>(); }
  void cleanup() { temp_.reset(); }

  void captionAndPlaceAfterLoad() {
    Window w;
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Colvane"));
    QVERIFY(w.Open());
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Colvane v2.4"));
    QVERIFY(w.window.isWindow());
    QVERIFY(!w.window.isModal());
    QVERIFY(w.window.windowState() & Qt::WindowMaximized);
    const QRect restored = w.window.normalGeometry();
    QCOMPARE(restored.size(), w.window.ClientSize());
    // The right box's right edge at 728 pixels, and the controls' left margin beyond it;
    // the uses option below the details option, and the bottom margin below it.
    QCOMPARE(restored.size(), QSize(744, 508));
    const QPoint centre = w.window.screen()->availableGeometry().center();
    QVERIFY2((restored.center() - centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("restored at %1,%2").arg(restored.x()).arg(restored.y())));
    for (int size : {16, 32, 48, 64, 128, 256}) {
      QVERIFY(w.window.windowIcon().availableSizes().contains(QSize(size, size)));
    }
  }

  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("hue");  // empty: the toolkit's text colour
    QTest::addColumn<bool>("moves");   // along, where a neighbour needs the room
    const QString standard;
    const QString blue = QStringLiteral("blue");
    auto row = [](const char* name, const char* kind, const QString& text, QRect place,
                  const QString& hue) {
      // The .pbl option's design place overlaps Start by a pixel.
      const bool moves = qstrcmp(name, "libraries_check") == 0;
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << text << place
                          << hue << moves;
    };
    row("folder_label", "QLabel", "Folder where  .srd files exist", FromTwips(240, 360, 1335, 375),
        standard);
    row("folder_edit", "QLineEdit", "", FromTwips(1680, 360, 5775, 285), standard);
    row("start_button", "QPushButton", "Start", FromTwips(8280, 360, 1935, 375), standard);
    row("note_label", "QLabel", "", FromTwips(2760, 720, 3255, 255), blue);
    row("files_heading", "QLabel", "From File,  retrieve = ", FromTwips(360, 1080, 2175, 255),
        standard);
    // The right box is the first page of the tabs that stand where it and its heading stood.
    row("result_tabs", "QTabWidget", "Extraction|Columns", FromTwips(5640, 1080, 5280, 4823),
        standard);
    row("files_box", "QPlainTextEdit", "", FromTwips(240, 1328, 5280, 4575), standard);
    row("copy_failed_check", "QCheckBox", "Copy failed files to a different folder",
        FromTwips(240, 6120, 3375, 375), standard);
    row("file_count_label", "QLabel", "0", FromTwips(4680, 6360, 615, 255),
        QStringLiteral("yellow"));
    row("complete_label", "QLabel", "Complete", FromTwips(5520, 6360, 855, 255), standard);
    row("close_button", "QPushButton", "Close", FromTwips(8520, 6360, 1815, 375), standard);
    row("seconds_label", "QLabel", "0", FromTwips(4680, 6840, 735, 255), blue);
    row("seconds_caption", "QLabel", "Seconds Elapsed", FromTwips(5520, 6840, 1335, 255), standard);
    row("browse_button", "QPushButton", "...", FromTwips(7515, 360, 675, 285), standard);
    row("details_check", "QCheckBox", "Also write column details (ex_cols.csv)",
        FromTwips(240, 6600, 3375, 375), standard);
    row("uses_check", "QCheckBox", "List which objects use each DataWindow (ex_uses.csv)",
        FromTwips(240, 7080, 4335, 375), standard);
    row("subfolders_check", "QCheckBox", "Include subfolders", FromTwips(6120, 720, 2055, 285),
        standard);
    row("libraries_check", "QCheckBox", "Read .pbl libraries", FromTwips(8280, 720, 2055, 285),
        standard);
  }

  // Every control in the restored window at its smallest size: a control
  // keeps its design size where its text fits in it, and grows from its design
  // place where not. The window cannot be made smaller.
  void controls() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QRect, place);
    QFETCH(QString, hue);
    QFETCH(bool, moves);
    Window w;
    QVERIFY(w.Open());
    w.window.showNormal();
    w.window.resize(w.window.ClientSize());
    auto* control = w.window.findChild<QWidget*>(name);
    QVERIFY(control);
    QVERIFY2(control->inherits(kind.toLatin1()), control->metaObject()->className());
    QCOMPARE(ShownText(control), text);
    QVERIFY(control->isVisible());
    const QColor shown = control->palette().color(QPalette::WindowText);
    if (hue.isEmpty()) {
      QCOMPARE(shown, QApplication::palette(control).color(QPalette::WindowText));
    } else {
      QVERIFY2(IsReadableIn(shown, hue, w.window), qPrintable(shown.name()));
    }
    // The counters are as wide as the largest numbers they show.
    w.window.View().ShowFileCount(999999);
    w.window.View().ShowSeconds(999999);
    const QRect shown_place = control->geometry();
    if (TextFits(*control, place.size())) {
      QCOMPARE(shown_place.size(), place.size());
    } else {
      QVERIFY(shown_place.width() >= place.width() && shown_place.height() >= place.height());
      QVERIFY(shown_place.size() != place.size());
    }
    if (moves) {
      QVERIFY(shown_place.left() >= place.left() && shown_place.top() >= place.top());
      QVERIFY(shown_place.topLeft() != place.topLeft());
    } else {
      QCOMPARE(shown_place.topLeft(), place.topLeft());
    }
    w.window.resize(300, 200);
    QCOMPARE(w.window.size(), w.window.ClientSize());
    QCOMPARE(control->geometry(), shown_place);
  }

  // In the user's font and scale no text is cut, no control covers another
  // and the restored client area holds them all; the counters hold large numbers.
  void textFitsAndNothingOverlaps_data() {
    QTest::addColumn<double>("font_scale");
    QTest::addColumn<bool>("while_open");  // the font changes under the open window
    QTest::newRow("100%") << 1.0 << false;
    QTest::newRow("font 150%") << 1.5 << false;
    QTest::newRow("font 200%") << 2.0 << false;
    QTest::newRow("font 200%, set while open") << 2.0 << true;
  }

  void textFitsAndNothingOverlaps() {
    QFETCH(double, font_scale);
    QFETCH(bool, while_open);
    const QFont before = QApplication::font();
    QFont font = before;
    font.setPointSizeF(before.pointSizeF() * font_scale);
    if (!while_open) QApplication::setFont(font);
    {
      Window w;
      w.window.View().ShowFileCount(999999);
      w.window.View().ShowSeconds(999999);
      QVERIFY(w.Open());
      if (while_open) {
        w.window.showNormal();
        QApplication::setFont(font);
        QCoreApplication::sendPostedEvents();
        QVERIFY(w.window.width() >= w.window.ClientSize().width());
        QVERIFY(w.window.height() >= w.window.ClientSize().height());
      } else {
        QCOMPARE(w.window.normalGeometry().size(), w.window.ClientSize());
      }
      // At the smallest size the window can be made.
      w.window.showNormal();
      w.window.resize(1, 1);
      QCOMPARE(w.window.size(), w.window.ClientSize());
      // Run again at 200% scale by CTest: the scale has taken.
      if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        QCOMPARE(w.window.devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
      }
      const QRect client(QPoint(0, 0), w.window.ClientSize());
      const QList<QWidget*> controls =
          w.window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
      // The right box stands inside the tabs.
      QCOMPARE(controls.size(), 19);
      for (QWidget* control : controls) {
        const QRect place = control->geometry();
        QVERIFY2(TextFits(*control, place.size()), qPrintable(control->objectName()));
        QVERIFY2(client.contains(place), qPrintable(control->objectName()));
        for (QWidget* other : controls) {
          if (other == control) continue;
          QVERIFY2(!place.intersects(other->geometry()),
                   qPrintable(control->objectName() + " covers " + other->objectName()));
        }
      }
      // The "Columns" page too: its row of controls whole, the grid below it.
      ColumnsPage& page = *w.window.columns_page();
      w.window.result_tabs()->setCurrentWidget(&page);
      QCoreApplication::sendPostedEvents();
      page.count_line()->setText(QStringLiteral("999999 of 999999 columns"));
      const QList<QWidget*> row = {page.filter_box(), page.count_line(), page.save_button()};
      for (QWidget* control : row) {
        const QRect place = control->geometry();
        QVERIFY2(TextFits(*control, place.size()),
                 qPrintable(control->objectName() + QStringLiteral(" %1x%2 hint %3x%4")
                                                        .arg(place.width())
                                                        .arg(place.height())
                                                        .arg(control->sizeHint().width())
                                                        .arg(control->sizeHint().height())));
        QVERIFY2(page.rect().contains(place), qPrintable(control->objectName()));
        QVERIFY2(!place.intersects(page.grid()->geometry()), qPrintable(control->objectName()));
        for (QWidget* other : row) {
          QVERIFY(other == control || !place.intersects(other->geometry()));
        }
      }
      QVERIFY(page.filter_box()->width() >=
              8 * page.filter_box()->fontMetrics().averageCharWidth());
      QVERIFY(page.grid()->height() >= 4 * page.grid()->verticalHeader()->defaultSectionSize());
    }
    QApplication::setFont(before);
  }

  // The grid holds the rows of ex_cols.csv, whether or not the file is written,
  // sorts by a header's click, filters, counts, copies, saves and opens.
  void gridShowsEveryColumnOfTheRun() {
    const QString folder = CopyCorpusFolder(*temp_);
    if (folder.isEmpty()) QSKIP(NoSharedData(SharedData("corpus")).c_str());
    Window w;
    QVERIFY(w.OpenActive());
    w.window.folder_edit()->setText(folder);
    w.window.details_check()->setChecked(true);
    BoxAnswerer answerer;
    w.window.start_button()->click();
    QVERIFY(QTest::qWaitFor([&] { return !w.window.RunInProgress(); }, 20000));
    const QByteArray csv = ReadFile(folder + "/ex_cols.csv");
    const qsizetype rows = csv.count("\r\n") - 1;
    QVERIFY(rows > 100);
    ColumnsPage& page = *w.window.columns_page();
    QCOMPARE(QByteArray::fromStdString(page.Model().Grid().CsvText()), csv);
    QCOMPARE(page.Model().rowCount(), rows);
    QCOMPARE(page.count_line()->text(), QStringLiteral("%1 of %1 columns").arg(rows));
    w.window.result_tabs()->setCurrentWidget(&page);

    // Sorted by a click on "name", then descending by a second click; the
    // rows keep their order among equal names.
    QTableView& grid = *page.grid();
    QHeaderView& header = *grid.horizontalHeader();
    const int name = 3;
    QCOMPARE(page.Model().headerData(name, Qt::Horizontal).toString(), QStringLiteral("name"));
    auto click_header = [&] {
      QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                        QPoint(header.sectionViewportPosition(name) + 4, header.height() / 2));
    };
    for (bool descending : {false, true}) {
      click_header();
      for (int row = 1; row < page.Model().rowCount(); ++row) {
        const QByteArray a = Folded(page.Model().index(row - 1, name));
        const QByteArray b = Folded(page.Model().index(row, name));
        QVERIFY2(descending ? a >= b : a <= b, a + " " + b);
        if (a == b) {
          QVERIFY(page.Model().index(row - 1, 0).data().toString() <=
                  page.Model().index(row, 0).data().toString());
        }
      }
    }

    // The filter as --find reads TABLE.COLUMN, with "N of M columns".
    QTest::keyClicks(page.filter_box(), QStringLiteral("customer.customerid"));
    qsizetype matching = 0;
    // The rows' table and db_column fields; the sql field, which the filter
    // passes over, names the column too, on lines of its own.
    for (const QByteArray& line : csv.split('\n'))
      matching += line.toLower().contains("customer,customerid,");
    QVERIFY(matching > 0);
    QCOMPARE(page.Model().rowCount(), matching);
    QCOMPARE(page.count_line()->text(), QStringLiteral("%1 of %2 columns").arg(matching).arg(rows));
    for (int row = 0; row < page.Model().rowCount(); ++row) {
      QCOMPARE(Folded(page.Model().index(row, 6)), QByteArray("customerid"));
    }

    // Ctrl+C: the selected rows, tab-separated, under a header line.
    grid.setFocus();
    grid.selectRow(0);
    grid.selectionModel()->select(page.Model().index(1, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    const QStringList copied = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    QCOMPARE(copied.size(), 4);  // the header, two rows, and after the last line end
    QVERIFY(copied[0].startsWith(QStringLiteral("file\tdatawindow\tcolumn_number\tname\t")));
    QCOMPARE(copied[1].split(QLatin1Char('\t')).size(), 20);
    QCOMPARE(copied[1].split(QLatin1Char('\t'))[3], page.Model().index(0, name).data().toString());

    // "Save as CSV…": the filtered rows as ex_cols.csv writes them.
    const QString saved = temp_->filePath(QStringLiteral("saved.csv"));
    page.SetSaveChooser([&](QWidget&, const QString& suggested) {
      return suggested.endsWith(QStringLiteral("ex_cols.csv")) ? saved : QString();
    });
    page.save_button()->click();
    const QByteArray saved_bytes = ReadFile(saved);
    QVERIFY(
        saved_bytes.startsWith("\xEF\xBB\xBF"
                               "file,datawindow,"));
    QCOMPARE(saved_bytes.count("\r\n"), matching + 1);

    // Double-click or Enter opens the row's source where it lies.
    QStringList opened;
    w.window.SetFileOpener([&](const QString& path) { opened << path; });
    const QModelIndex first = page.Model().index(0, 0);
    // The view takes a double-click on the row it saw pressed.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(first).center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(first).center());
    grid.setCurrentIndex(page.Model().index(1, 2));
    QTest::keyClick(&grid, Qt::Key_Return);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened[0], QDir(folder).filePath(first.data().toString()));
    QVERIFY(QFileInfo(opened[1]).isFile());
    QVERIFY(answerer.boxes().size() == 1);

    // Unticked, the details box only keeps ex_cols.csv from being written:
    // the grid holds every row all the same.
    QVERIFY(QFile::remove(folder + "/ex_cols.csv"));
    w.window.details_check()->setChecked(false);
    w.window.start_button()->click();
    QVERIFY(w.RunToEnd());
    QVERIFY(!QFile::exists(folder + "/ex_cols.csv"));
    QCOMPARE(page.Model().Grid().RowCount(), static_cast<std::size_t>(rows));
    QCOMPARE(page.Model().rowCount(), matching);
  }

  // A larger window gives its room to the two boxes; the buttons and check
  // boxes keep their distance from the edge they stand by.
  void boxesGrowWithTheWindow() {
    Window w;
    QVERIFY(w.Open());
    w.window.showNormal();
    const QSize smallest = w.window.ClientSize();
    w.window.resize(smallest);
    auto places = [&w] {
      std::map<QString, QRect> at;
      for (QWidget* control :
           w.window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        at[control->objectName()] = control->geometry();
      }
      return at;
    };
    const std::map<QString, QRect> before = places();
    const QSize extra(401, 300);
    w.window.resize(smallest + extra);
    std::map<QString, QRect> after = places();
    auto grown = [&](const char* name) { return after[name].size() - before.at(name).size(); };
    auto moved = [&](const char* name) {
      return after[name].topLeft() - before.at(name).topLeft();
    };
    QCOMPARE(grown("files_box").width() + grown("result_tabs").width(), extra.width());
    QCOMPARE(grown("files_box").height(), extra.height());
    QCOMPARE(grown("result_tabs").height(), extra.height());
    QCOMPARE(after["result_tabs"].left() - after["files_box"].right(),
             before.at("result_tabs").left() - before.at("files_box").right());
    QVERIFY(w.window.extraction_box()->height() >= before.at("result_tabs").height());
    for (const char* name :
         {"start_button", "browse_button", "subfolders_check", "libraries_check"}) {
      QCOMPARE(moved(name), QPoint(extra.width(), 0));
      QCOMPARE(grown(name), QSize(0, 0));
    }
    for (const char* name : {"copy_failed_check", "details_check", "uses_check", "file_count_label",
                             "complete_label", "seconds_label", "seconds_caption"}) {
      QCOMPARE(moved(name), QPoint(0, extra.height()));
      QCOMPARE(grown(name), QSize(0, 0));
    }
    QCOMPARE(moved("close_button"), QPoint(extra.width(), extra.height()));
    for (const char* name : {"folder_label", "note_label", "files_heading"}) {
      QCOMPARE(after[name], before.at(name));
    }
    // The note line takes the width there is, a character's space from "Seconds Elapsed".
    QCOMPARE(grown("warning_line"), QSize(extra.width(), 0));
    QVERIFY(after["warning_line"].left() >=
            after["seconds_caption"].right() +
                w.window.warning_line()->fontMetrics().averageCharWidth());
    // Back to the smallest, everything is where it was.
    w.window.resize(smallest);
    QVERIFY(places() == before);
  }

  void countersReadableOnAnyBackground_data() {
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light") << QColor(0xef, 0xef, 0xef) << QColor(Qt::black);
    QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("mid grey") << QColor(0x80, 0x80, 0x80) << QColor(Qt::black);
    QTest::newRow("dark") << QColor(0x35, 0x35, 0x35) << QColor(Qt::white);
    QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::white);
  }

  // The palette changes under an open window, as when the desktop's theme does.
  void countersReadableOnAnyBackground() {
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    Window w;
    w.window.Load();
    const QPalette before = QApplication::palette();
    QPalette palette(window, window);
    palette.setColor(QPalette::WindowText, text);
    QApplication::setPalette(palette);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(w.window.palette().color(QPalette::Window), window);
    for (QLabel* label :
         {w.window.file_count_label(), w.window.seconds_label(), w.window.note_label()}) {
      const QColor shown = label->palette().color(QPalette::WindowText);
      const QString hue = label == w.window.file_count_label() ? "yellow" : "blue";
      QVERIFY2(IsReadableIn(shown, hue, w.window),
               qPrintable(label->objectName() + " " + shown.name() + " on " + window.name()));
      // A light shade on a dark background, a dark one on a light background.
      QCOMPARE(shown.lightness() > window.lightness(), text.lightness() > window.lightness());
    }
    QApplication::setPalette(before);
  }

  void controlDetails() {
    Window w;
    w.window.Load();
    QVERIFY(w.window.copy_failed_check()->isChecked());
    for (QPlainTextEdit* box : {w.window.files_box(), w.window.extraction_box()}) {
      QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
      QVERIFY(box->isReadOnly());
    }
    for (QPushButton* button :
         {w.window.start_button(), w.window.close_button(), w.window.browse_button()}) {
      QVERIFY(!button->isDefault());
    }
    // Only the copy option starts ticked; the options follow the check boxes.
    WindowOptions options = w.window.Options();
    QVERIFY(options.copy_failed && !options.details && !options.subfolders && !options.libraries &&
            !options.uses);
    w.window.copy_failed_check()->setChecked(false);
    w.window.details_check()->setChecked(true);
    w.window.subfolders_check()->setChecked(true);
    w.window.libraries_check()->setChecked(true);
    w.window.uses_check()->setChecked(true);
    options = w.window.Options();
    QVERIFY(!options.copy_failed && options.details && options.subfolders && options.libraries &&
            options.uses);
    QVERIFY(RunOptionsFor("/f", options, 1).uses);
  }

  // The manual page and both readmes describe every check box by its caption.
  void checkBoxesAreDescribedInTheDocuments() {
    Window w;
    const QList<QCheckBox*> boxes = w.window.findChildren<QCheckBox*>();
    QVERIFY(boxes.size() >= 4);
    for (const char* document :
         {"packaging/man/colvane.1.in", "README.md", "packaging/README-windows.txt"}) {
      const std::string text = SourceFile(document);
      QVERIFY2(!text.empty(), document);
      for (const QCheckBox* box : boxes) {
        const std::string caption = box->text().remove(QLatin1Char('&')).toStdString();
        QVERIFY2(text.find(caption) != std::string::npos, (document + (": " + caption)).c_str());
      }
    }
  }

  void tabOrderFromTheFolderBox() {
    Window w;
    QVERIFY(w.OpenActive());
    QCOMPARE(QApplication::focusWidget(), w.window.folder_edit());
    const std::vector<QWidget*> order = {w.window.subfolders_check(), w.window.libraries_check(),
                                         w.window.extraction_box(),   w.window.files_box(),
                                         w.window.start_button(),     w.window.copy_failed_check(),
                                         w.window.details_check(),    w.window.uses_check(),
                                         w.window.close_button(),     w.window.browse_button()};
    for (QWidget* next : order) {
      PressTab(QApplication::focusWidget());
      QCOMPARE(QApplication::focusWidget()->objectName(), next->objectName());
    }
    // Then the new controls: the tabs, and on the "Columns" page its controls.
    PressTab(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget(), w.window.result_tabs()->tabBar());
    PressTab(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget(), w.window.folder_edit());
    w.window.result_tabs()->setCurrentWidget(w.window.columns_page());
    w.window.browse_button()->setFocus();
    const std::vector<QWidget*> on_the_page = {
        w.window.result_tabs()->tabBar(), w.window.columns_page()->filter_box(),
        w.window.columns_page()->grid(), w.window.columns_page()->save_button()};
    for (QWidget* next : on_the_page) {
      PressTab(QApplication::focusWidget());
      QCOMPARE(QApplication::focusWidget(), next);
    }
  }

  // A click on Start, Enter in the folder box, and Enter or Space on a
  // focused Start: the same run, with the busy pointer while it goes.
  void startAndEnterRunTheSameRun_data() {
    QTest::addColumn<int>("key");  // on the focused control; 0: a click on Start
    QTest::addColumn<bool>("on_start");
    QTest::addColumn<bool>("copy_option");
    QTest::newRow("Start, option on") << 0 << true << true;
    QTest::newRow("Enter, option on") << int(Qt::Key_Return) << false << true;
    QTest::newRow("Start, option off") << 0 << true << false;
    QTest::newRow("Enter, option off") << int(Qt::Key_Return) << false << false;
    QTest::newRow("Enter on Start") << int(Qt::Key_Return) << true << true;
    QTest::newRow("keypad Enter on Start") << int(Qt::Key_Enter) << true << true;
    QTest::newRow("Space on Start") << int(Qt::Key_Space) << true << true;
  }

  void startAndEnterRunTheSameRun() {
    QFETCH(int, key);
    QFETCH(bool, on_start);
    QFETCH(bool, copy_option);
    const QString folder = MakeSourceFolder(*temp_, QStringLiteral("sources"), 3);
    Window w;
    QVERIFY(w.OpenActive());
    // Blanks around the folder reach the run as typed; the run trims them.
    const QString typed = QStringLiteral("  ") + folder + QStringLiteral(" ");
    w.window.folder_edit()->setText(typed);
    w.window.copy_failed_check()->setChecked(copy_option);
    BoxAnswerer answerer;
    if (key == 0) {
      QTest::mouseClick(w.window.start_button(), Qt::LeftButton);
    } else {
      QWidget* focused = on_start ? static_cast<QWidget*>(w.window.start_button())
                                  : static_cast<QWidget*>(w.window.folder_edit());
      focused->setFocus();
      QTest::keyClick(focused, Qt::Key(key));
    }
    // The run goes on its own thread: Start is greyed and the pointer busy
    // until the window has shown its end.
    QVERIFY(w.window.RunInProgress());
    QVERIFY(!w.window.start_button()->isEnabled());
    QVERIFY(QApplication::overrideCursor() &&
            QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    QVERIFY(w.RunToEnd());
    QVERIFY(w.files.reads == PathsIn(folder, 3));
    QVERIFY(w.window.start_button()->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(w.window.file_count_label()->text(), QStringLiteral("3"));
    QCOMPARE(w.window.seconds_label()->text(), QStringLiteral("0"));
    QCOMPARE(answerer.boxes().size(), size_t{1});
    const AnsweredBox& box = answerer.boxes().front();
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.title, QStringLiteral("Complete"));
    QCOMPARE(box.text, QString::fromLatin1(kCompleteMessage) +
                           QStringLiteral("\n3 files read: 0 listed, 3 not a table DataWindow"));
    QCOMPARE(w.window.folder_edit()->text(), typed);
    QCOMPARE(w.window.copy_failed_check()->isChecked(), copy_option);
    QVERIFY(!w.window.RunInProgress());
  }

  // Enter and Space press the focused Close and "..." buttons as a click does.
  void keysPressTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Space)}) {
      for (const char* button : {"close_button", "browse_button"}) {
        QTest::addRow("%s on %s", qPrintable(QKeySequence(key).toString()), button)
            << key << QString::fromLatin1(button);
      }
    }
  }

  void keysPressTheFocusedButton() {
    QFETCH(int, key);
    QFETCH(QString, button);
    Window w;
    QVERIFY(w.OpenActive());
    int choices = 0;
    w.window.SetFolderChooser([&choices](QWidget&, const QString&) {
      ++choices;
      return QString();
    });
    auto* pressed = w.window.findChild<QPushButton*>(button);
    QVERIFY(pressed);
    pressed->setFocus();
    QTest::keyClick(pressed, Qt::Key(key));
    const bool closes = button == QStringLiteral("close_button");
    QCOMPARE(w.window.isVisible(), !closes);
    QCOMPARE(choices, closes ? 0 : 1);
    QVERIFY(w.files.reads.empty());
  }

  // A new run keeps the last count until it reaches its first file, then
  // counts from 1.
  void secondRunCountsFromOne() {
    const QString three = MakeSourceFolder(*temp_, QStringLiteral("three"), 3);
    const QString two = MakeSourceFolder(*temp_, QStringLiteral("two"), 2);
    Window w;
    QVERIFY(w.Open());
    BoxAnswerer answerer;
    w.window.folder_edit()->setText(three);
    w.window.start_button()->click();
    QVERIFY(w.RunToEnd());
    QCOMPARE(w.window.file_count_label()->text(), QStringLiteral("3"));
    w.window.folder_edit()->setText(two);
    w.window.start_button()->click();
    QCOMPARE(w.window.file_count_label()->text(), QStringLiteral("3"));
    QVERIFY(w.RunToEnd());
    QCOMPARE(w.window.file_count_label()->text(), QStringLiteral("2"));
    QCOMPARE(answerer.boxes().size(), size_t{2});
  }

  void refusedRunLeavesTheCounters_data() {
    QTest::addColumn<QString>("folder_name");
    QTest::addColumn<bool>("make_folder");
    QTest::addColumn<QString>("message");  // %1: the folder as typed
    QTest::newRow("missing folder") << QStringLiteral("caf\u00e9 gone") << false
                                    << QStringLiteral(" The folder %1 does not exist");
    QTest::newRow("no .srd file") << QStringLiteral("empty") << true
                                  << QString::fromLatin1(kNoSourceFilesMessage);
  }

  void refusedRunLeavesTheCounters() {
    QFETCH(QString, folder_name);
    QFETCH(bool, make_folder);
    QFETCH(QString, message);
    const QString folder = temp_->filePath(folder_name);
    if (make_folder) QVERIFY(QDir().mkpath(folder));
    Window w;
    QVERIFY(w.Open());
    // What an earlier run left on screen.
    w.window.View().ShowFileCount(7);
    w.window.View().ShowSeconds(12);
    w.window.folder_edit()->setText(folder);
    BoxAnswerer answerer;
    w.window.start_button()->click();
    QVERIFY(w.RunToEnd());
    QCOMPARE(answerer.boxes().size(), size_t{1});
    const AnsweredBox& box = answerer.boxes().front();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Colvane"));
    QCOMPARE(box.text, message.contains(QStringLiteral("%1")) ? message.arg(folder) : message);
    QCOMPARE(w.window.file_count_label()->text(), QStringLiteral("7"));
    QCOMPARE(w.window.seconds_label()->text(), QStringLiteral("12"));
  }

  // The window takes input while a run goes: the folder box and the check
  // boxes change (for the next run), and Start or Enter starts no second run.
  void theWindowTakesInputDuringARun() {
    const QString folder = MakeSourceFolder(*temp_, QStringLiteral("sources"), 3);
    Window w;
    QVERIFY(w.OpenActive());
    w.window.folder_edit()->setText(folder);
    // The run waits in its first file until the input has been taken.
    std::promise<void> input_taken;
    std::shared_future<void> taken = input_taken.get_future().share();
    std::atomic<bool> in_first_file = false;
    w.files.on_read = [&](const Path& path) {
      if (path.filename() != "a.srd") return;
      in_first_file = true;
      taken.wait();
    };
    BoxAnswerer answerer;
    w.window.start_button()->click();
    QVERIFY(QTest::qWaitFor([&] { return in_first_file.load(); }, 5000));
    QTest::mouseClick(w.window.start_button(), Qt::LeftButton);
    QTest::keyClick(w.window.folder_edit(), Qt::Key_Return);
    QTest::mouseClick(w.window.copy_failed_check(), Qt::LeftButton);
    QTest::keyClicks(w.window.folder_edit(), QStringLiteral("x"));
    QVERIFY(!w.window.copy_failed_check()->isChecked());
    QCOMPARE(w.window.folder_edit()->text(), folder + QStringLiteral("x"));
    input_taken.set_value();
    QVERIFY(w.RunToEnd());
    QVERIFY(w.files.reads == PathsIn(folder, 3));
    QCOMPARE(answerer.boxes().size(), size_t{1});
  }

  // Closing the window during a run asks the run to stop before its next
  // file; the window closes once the run has returned. A run that stops
  // writes no report: the earlier ones stay byte for byte.
  void closeDuringARunStopsIt_data() {
    QTest::addColumn<bool>("by_window_manager");
    QTest::newRow("close event") << false;
    QTest::newRow("window manager's WM_DELETE_WINDOW") << true;
  }

  void closeDuringARunStopsIt() {
    QFETCH(bool, by_window_manager);
    if (by_window_manager && !CanAskToClose()) QSKIP("needs a real X server");
    const QString folder = MakeSourceFolder(*temp_, QStringLiteral("sources"), 3);
    const QByteArray old_ex_cols = "d_old\r\n\tid\r\n\t\r\n\r\n";
    const QByteArray old_processed = "old.srd\td_old\r\n\r\nTotal Files processed: 1\r\n";
    QVERIFY(WriteFile(folder + "/ex_cols.txt", old_ex_cols));
    QVERIFY(WriteFile(folder + "/FilesProcessed.txt", old_processed));
    Window w;
    QVERIFY(w.Open());
    w.window.folder_edit()->setText(folder);
    std::vector<bool> stop_asked;  // as each file is read
    QWindow* const handle = w.window.windowHandle();
    w.files.on_read = [&](const Path& path) {
      stop_asked.push_back(w.window.View().StopRequested());
      if (path.filename() != "a.srd") return;
      // The file in hand takes until the window has taken the close.
      if (by_window_manager) {
        QMetaObject::invokeMethod(
            handle, [&w] { AskToClose(w.window); }, Qt::QueuedConnection);
      } else {
        QCoreApplication::postEvent(handle, new QCloseEvent);
      }
      for (int waited = 0; waited < 5000 && !w.window.View().StopRequested(); ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    };
    BoxAnswerer answerer;
    w.window.start_button()->click();
    QVERIFY(w.RunToEnd());
    QVERIFY(!w.window.isVisible());
    QVERIFY(!stop_asked.empty() && !stop_asked.front());
    if constexpr (kRunStops) {
      QVERIFY(w.files.reads == PathsIn(folder, 1));
      QVERIFY(answerer.boxes().empty());
      QCOMPARE(ReadFile(folder + "/ex_cols.txt"), old_ex_cols);
      QCOMPARE(ReadFile(folder + "/FilesProcessed.txt"), old_processed);
    } else {
      // A run that does not ask StopRequested yet goes on to its end; it was
      // asked to stop from its second file on.
      QCOMPARE(stop_asked, (std::vector<bool>{false, true, true}));
    }
  }

  void warningsOfARunShowInTheWarningLine() {
    const QString folder = MakeSourceFolder(*temp_, QStringLiteral("sources"), 3);
    Window w;
    QVERIFY(w.Open());
    w.files.unreadable = {"b.srd"};
    w.window.folder_edit()->setText(folder);
    BoxAnswerer answerer;
    w.window.start_button()->click();
    QVERIFY(w.RunToEnd());
    QCOMPARE(answerer.boxes().size(), size_t{1});
    QCOMPARE(answerer.boxes().front().title, QStringLiteral("Complete"));
    QVERIFY2(w.window.warning_line()->toolTip().contains(QStringLiteral("b.srd")),
             qPrintable(w.window.warning_line()->toolTip()));
    QVERIFY(!w.window.warning_line()->text().isEmpty());
    w.files.unreadable.clear();
    w.window.start_button()->click();
    QVERIFY(w.RunToEnd());
    QVERIFY(w.window.warning_line()->text().isEmpty());
  }

  // A project in the folder box: its library folder is read, the reports go
  // beside it; a project that is no XML is an error naming it.
  void aProjectInTheFolderBoxRunsOverItsLibraries() {
    const QString folder = MakeSourceFolder(*temp_, QStringLiteral("app/main.pbl"), 2);
    const QString project = temp_->filePath(QStringLiteral("app/app.pbproj"));
    QFile file(project);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<Project><Libraries><Library Path=\"main.pbl\"/></Libraries></Project>");
    file.close();
    Window w;
    QVERIFY(w.Open());
    w.window.folder_edit()->setText(project);
    BoxAnswerer answerer;
    w.window.start_button()->click();
    QVERIFY(w.RunToEnd());
    QCOMPARE(answerer.boxes().size(), size_t{1});
    QCOMPARE(answerer.boxes().front().title, QStringLiteral("Complete"));
    // The library folder's two exports were read, and the reports are beside the project.
    QVERIFY2(answerer.boxes().front().text.contains(QStringLiteral("2 files read")),
             qPrintable(answerer.boxes().front().text));
    QVERIFY(QFile::exists(temp_->filePath(QStringLiteral("app/ex_cols.txt"))));

    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<Project>\n<Libraries>\n");
    file.close();
    w.window.start_button()->click();
    QVERIFY(w.RunToEnd());
    QCOMPARE(answerer.boxes().size(), size_t{2});
    QVERIFY2(
        answerer.boxes().back().text.contains(QStringLiteral("app.pbproj is not well-formed XML")),
        qPrintable(answerer.boxes().back().text));
  }

  void browseFillsTheFolderBox() {
    const QString folder = MakeSourceFolder(*temp_, QStringLiteral("sources"), 1);
    Window w;
    w.window.Load();
    QString asked_from;
    QWidget* asked_over = nullptr;
    QString answer = folder;
    w.window.SetFolderChooser([&](QWidget& parent, const QString& start) {
      asked_over = &parent;
      asked_from = start;
      return answer;
    });
    BoxAnswerer answerer;
    QTest::mouseClick(w.window.browse_button(), Qt::LeftButton);
    QCOMPARE(asked_over, static_cast<QWidget*>(&w.window));
    QCOMPARE(asked_from, QDir::homePath());
    QCOMPARE(w.window.folder_edit()->text(), QDir::toNativeSeparators(folder));
    // The next choice starts where the box points; a cancelled choice changes nothing.
    answer.clear();
    QTest::mouseClick(w.window.browse_button(), Qt::LeftButton);
    QCOMPARE(asked_from, QDir::toNativeSeparators(folder));
    QCOMPARE(w.window.folder_edit()->text(), QDir::toNativeSeparators(folder));
    QVERIFY(w.files.reads.empty());
    QVERIFY(answerer.boxes().empty());
  }

  void dropOfAFolderFillsTheFolderBox_data() {
    QTest::addColumn<QString>("target");   // the control it is dropped on
    QTest::addColumn<QString>("dropped");  // folder, file, two
    QTest::addColumn<bool>("taken");
    for (const char* target : {"MainWindow", "seconds_caption", "folder_edit", "files_box"}) {
      QTest::addRow("folder on %s", target) << QString::fromLatin1(target) << "folder" << true;
    }
    QTest::newRow("file on the window") << "MainWindow"
                                        << "file" << false;
    QTest::newRow("file on the folder box") << "folder_edit"
                                            << "file" << false;
    QTest::newRow("two folders") << "MainWindow"
                                 << "two" << false;
    QTest::newRow("solution on the window") << "MainWindow"
                                            << "solution" << true;
  }

  void dropOfAFolderFillsTheFolderBox() {
    QFETCH(QString, target);
    QFETCH(QString, dropped);
    QFETCH(bool, taken);
    const QString folder = MakeSourceFolder(*temp_, QStringLiteral("sources"), 1);
    Window w;
    QVERIFY(w.Open());
    w.window.folder_edit()->setText(QStringLiteral("typed"));
    QMimeData data;
    if (dropped == "folder") data.setUrls({QUrl::fromLocalFile(folder + "/")});
    if (dropped == "file") data.setUrls({QUrl::fromLocalFile(folder + "/a.srd")});
    const QString solution = folder + "/All.pbsln";
    if (dropped == "solution") {
      QFile file(solution);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("<Solution/>");
      file.close();
      data.setUrls({QUrl::fromLocalFile(solution)});
    }
    if (dropped == "two") {
      data.setUrls({QUrl::fromLocalFile(folder), QUrl::fromLocalFile(temp_->path())});
    }

    QWidget* receiver = target == "MainWindow" ? static_cast<QWidget*>(&w.window)
                                               : w.window.findChild<QWidget*>(target);
    QVERIFY(receiver);
    // Drops on a text box arrive at its viewport, where the box reads them.
    if (auto* box = qobject_cast<QPlainTextEdit*>(receiver)) receiver = box->viewport();
    const QPoint at = receiver->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &drop);
    QCOMPARE(w.window.folder_edit()->text(),
             !taken ? QStringLiteral("typed")
                    : QDir::toNativeSeparators(dropped == "solution" ? solution : folder));
    if (taken) QVERIFY(enter.isAccepted() && drop.isAccepted());
    QVERIFY(w.files.reads.empty());
  }

  void closingEndsTheProgram_data() {
    QTest::addColumn<bool>("by_button");
    QTest::newRow("Close button") << true;
    QTest::newRow("window system") << false;
  }

  // The window's closing ends the application's event loop, and with it the program.
  void closingEndsTheProgram() {
    QFETCH(bool, by_button);
    Window w;
    QVERIFY(w.Open());
    QTimer::singleShot(0, &w.window, [&w, by_button] {
      if (by_button) {
        QTest::mouseClick(w.window.close_button(), Qt::LeftButton);
      } else {
        QCloseEvent close;
        QApplication::sendEvent(w.window.windowHandle(), &close);
      }
    });
    constexpr int kStillRunning = 99;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(kStillRunning); });
    watchdog.start(5000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!w.window.isVisible());
  }

 private:
  std::unique_ptr<QTemporaryDir> temp_;
};

}  // namespace colvane

QTEST_MAIN(colvane::MainWindowTest)
#include "main_window_test.moc"
