// Tests of WindowRunView: the counters, the lines and blocks in the boxes, the
// merging of repaints, the message boxes, the warning line, the busy pointer
// and the stop request, on a small window of three labels and two boxes.
#include "ui/window_run_view.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QWidget>
#include <vector>

#include "ui/test_boxes.h"

namespace colvane {
namespace {

// Notes every paint of a label together with the text it painted.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QLabel& label) : label_(label) { label.installEventFilter(this); }
  int paints = 0;
  QString last_painted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &label_ && event->type() == QEvent::Paint) {
      ++paints;
      last_painted = label_.text();
    }
    return false;
  }

 private:
  QLabel& label_;
};

// A click in the box, as a user who turns to it to read.
void TurnTo(QPlainTextEdit& box) { QTest::mouseClick(box.viewport(), Qt::LeftButton); }

struct ViewWindow {
  QWidget window;
  QLabel* file_count = new QLabel(QStringLiteral("0"), &window);
  QLabel* seconds = new QLabel(QStringLiteral("0"), &window);
  QLabel* warning_line = new QLabel(&window);
  QPlainTextEdit* files_box = new QPlainTextEdit(&window);
  QPlainTextEdit* extraction_box = new QPlainTextEdit(&window);
  WindowRunView view{window, {*file_count, *seconds, *warning_line, *files_box, *extraction_box}};

  ViewWindow() {
    window.resize(500, 300);
    file_count->setGeometry(10, 10, 80, 20);
    seconds->setGeometry(10, 40, 80, 20);
    warning_line->setGeometry(10, 70, 400, 20);
    files_box->setGeometry(10, 100, 230, 190);
    extraction_box->setGeometry(250, 100, 230, 190);
  }
};

}  // namespace

class WindowRunViewTest : public QObject {
  Q_OBJECT

 private slots:
  void countersShowDecimalDigits_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("zero") << qint64{0} << QStringLiteral("0");
    QTest::newRow("past 16 bits") << qint64{32768} << QStringLiteral("32768");
    QTest::newRow("past 32 bits") << qint64{5000000000} << QStringLiteral("5000000000");
  }

  void countersShowDecimalDigits() {
    QFETCH(qint64, value);
    QFETCH(QString, shown);
    ViewWindow w;
    w.view.ShowFileCount(value);
    w.view.ShowSeconds(value + 1);
    QCOMPARE(w.file_count->text(), shown);
    QCOMPARE(w.seconds->text(), QString::number(value + 1));
  }

  // RefreshView paints at once unless the last paint is less than 15 ms old;
  // the boxes take their latest lines with a paint kLinesInterval after they last did;
  // a merged paint, and the latest lines, are made up before any box opens.
  void repaintsAreMergedAndCaughtUpBeforeABox_data() {
    QTest::addColumn<bool>("error_box");
    QTest::newRow("completion box") << false;
    QTest::newRow("error box") << true;
  }

  void repaintsAreMergedAndCaughtUpBeforeABox() {
    QFETCH(bool, error_box);
    ViewWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    w.view.SetClock([&now] { return now; });
    PaintRecorder recorder(*w.file_count);
    // In a run the counters take their values when the window paints.
    w.view.BeginRun();
    QString painted_when_box_opened;
    int boxes = 0;
    w.view.SetBoxPresenter([&](QWidget&, const MessageBoxSpec&) {
      ++boxes;
      painted_when_box_opened = recorder.last_painted;
    });

    struct Step {
      int at_ms;
      bool paints;
      bool lines;  // the boxes take the latest lines with the paint
    };
    // Each step is one file: its count, its line and block, its seconds, then RefreshView.
    const int lines_ms = static_cast<int>(kLinesInterval.count());
    const std::vector<Step> steps = {{0, true, true},
                                     {5, false, false},
                                     {14, false, false},
                                     {15, true, false},
                                     {16, false, false},
                                     {40, true, false},
                                     {lines_ms - 1, true, false},
                                     {lines_ms, false, false},
                                     {lines_ms + 14, true, true},
                                     {lines_ms + 15, false, false},
                                     {lines_ms + 28, false, false}};
    const auto start = now;
    int count = 0;
    int count_in_boxes = 0;
    for (const Step& step : steps) {
      now = start + std::chrono::milliseconds(step.at_ms);
      ++count;
      const int paints_before = recorder.paints;
      const std::string name = "d_" + std::to_string(count);
      w.view.ShowFileCount(count);
      w.view.ShowFileLine(name + ".srd: 1 column listed");
      w.view.ShowColumnBlock(name + "\r\n\tid\r\n\t\r\n");
      w.view.ShowSeconds(0);
      w.view.RefreshView();
      QCOMPARE(recorder.paints > paints_before, step.paints);
      if (step.paints) QCOMPARE(recorder.last_painted, QString::number(count));
      if (step.lines) count_in_boxes = count;
      const std::string shown = "d_" + std::to_string(count_in_boxes);
      QCOMPARE(w.files_box->document()->lastBlock().text(),
               QString::fromStdString(shown + ".srd: 1 column listed"));
      QVERIFY(
          w.extraction_box->toPlainText().endsWith(QString::fromStdString(shown + "\n\tid\n\t")));
    }
    QCOMPARE(recorder.last_painted, QStringLiteral("9"));

    if (error_box) {
      w.view.ShowError("refused");
    } else {
      w.view.ShowInfo("done", "Complete");
    }
    QCOMPARE(boxes, 1);
    QCOMPARE(painted_when_box_opened, QStringLiteral("11"));
    QCOMPARE(w.files_box->document()->lastBlock().text(),
             QStringLiteral("d_11.srd: 1 column listed"));
    // Once the run is over, each box holds every line when the user turns to it.
    w.view.EndRun();
    TurnTo(*w.files_box);
    TurnTo(*w.extraction_box);
    QCOMPARE(w.files_box->toPlainText().count(QLatin1Char('\n')), 11 - 1);
    QCOMPARE(w.extraction_box->toPlainText().count(QLatin1Char('\n')), 11 * 3 - 1);
  }

  // A run as the left box lists it: each file with its outcome and each warning
  // whole, in the order they came; the right box holds the blocks. The boxes
  // keep a run's lines until the next run reaches its first file.
  void aRunsFilesAndBlocksInTheBoxes() {
    ViewWindow w;
    w.view.SetBoxPresenter([](QWidget&, const MessageBoxSpec&) {});
    const std::string long_warning =
        "Could not copy d_x.srd into /data/" + std::string(200, 'e') + "/Error_files: No space";
    w.view.BeginRun();
    w.view.ShowFileCount(1);
    w.view.ShowFileLine("d_emp.srd: 5 columns listed");
    w.view.ShowColumnBlock("d_emp\r\n\temp_id\r\n\temp_name\r\n\t\r\n");
    w.view.RefreshView();
    w.view.ShowFileCount(2);
    w.view.ShowFileLine("d_x.srd: failed: no table block, copied to Error_files");
    w.view.ShowWarning(long_warning);
    w.view.ShowFileCount(3);
    w.view.ShowFileLine("d_y.srd: not a table DataWindow");
    w.view.ShowFileCount(4);
    w.view.ShowFileLine("d_z.srd: could not be read: Permission denied");
    w.view.ShowInfo("Extraction process complete.", "Complete");
    w.view.EndRun();
    TurnTo(*w.files_box);
    TurnTo(*w.extraction_box);
    const QString files = QStringLiteral(
        "d_emp.srd: 5 columns listed\n"
        "d_x.srd: failed: no table block, copied to Error_files\n%1\n"
        "d_y.srd: not a table DataWindow\n"
        "d_z.srd: could not be read: Permission denied");
    QCOMPARE(w.files_box->toPlainText(), files.arg(QString::fromStdString(long_warning)));
    QCOMPARE(w.extraction_box->toPlainText(), QStringLiteral("d_emp\n\temp_id\n\temp_name\n\t"));

    // A refused run leaves them; the next run's first file clears them.
    w.view.BeginRun();
    w.view.ShowError("There are no .srd files in the specified folder");
    w.view.EndRun();
    QVERIFY(w.files_box->toPlainText().startsWith(QStringLiteral("d_emp.srd")));
    w.view.BeginRun();
    QVERIFY(w.files_box->toPlainText().startsWith(QStringLiteral("d_emp.srd")));
    w.view.ShowFileCount(1);
    QVERIFY(w.files_box->toPlainText().isEmpty());
    QVERIFY(w.extraction_box->toPlainText().isEmpty());
    w.view.ShowFileLine("d_new.srd: 1 column listed");
    w.view.EndRun();
    TurnTo(*w.files_box);
    QCOMPARE(w.files_box->toPlainText(), QStringLiteral("d_new.srd: 1 column listed"));
  }

  // The pointer is busy from BeginRun to EndRun, but not while a box waits for the user.
  void busyPointerDuringARun() {
    ViewWindow w;
    QVERIFY(!QApplication::overrideCursor());
    Qt::CursorShape over_box = Qt::WaitCursor;
    w.view.SetBoxPresenter([&](QWidget&, const MessageBoxSpec&) {
      over_box = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                : Qt::ArrowCursor;
    });
    w.view.BeginRun();
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    w.view.ShowInfo("done", "Complete");
    QCOMPARE(over_box, Qt::ArrowCursor);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    w.view.EndRun();
    QVERIFY(!QApplication::overrideCursor());
  }

  void stopRequestLastsForOneRun() {
    ViewWindow w;
    QVERIFY(!w.view.StopRequested());
    w.view.BeginRun();
    QVERIFY(!w.view.StopRequested());
    w.view.RequestStop();
    QVERIFY(w.view.StopRequested());
    w.view.EndRun();
    w.view.BeginRun();
    QVERIFY(!w.view.StopRequested());
    w.view.EndRun();
  }

  // The real boxes: icon, one OK button, modal over the window, titles and
  // texts taken from the run's 8-bit encoding, shown as plain text whole, each
  // line of the message a line of the box.
  void boxesAreModalWithOneOkButton_data() {
    QTest::addColumn<bool>("error_box");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");  // at the least
    const QString refused = QStringLiteral(" The folder /tmp/caf\u00e9 does not exist");
    QTest::newRow("ShowError") << true << int(QMessageBox::Critical) << QStringLiteral("Colvane")
                               << refused << 1;
    QTest::newRow("ShowError, a name like markup")
        << true << int(QMessageBox::Critical) << QStringLiteral("Colvane")
        << QStringLiteral(" The folder /tmp/<b>x</b> does not exist") << 1;
    QTest::newRow("ShowInfo") << false << int(QMessageBox::Information)
                              << QStringLiteral("Complete") << refused << 1;
    QTest::newRow("ShowInfo, the summary line")
        << false << int(QMessageBox::Information) << QStringLiteral("Complete")
        << QStringLiteral(
               "Extraction process complete. Verify ex_cols.txt file in the folder\n"
               "5 files read: 3 listed, 1 failed and copied to Error_files, 1 not a table "
               "DataWindow")
        << 2;
  }

  void boxesAreModalWithOneOkButton() {
    QFETCH(bool, error_box);
    QFETCH(int, icon);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, lines);
    ViewWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    BoxAnswerer answerer;
    const std::string message = text.toLocal8Bit().toStdString();
    if (error_box) {
      w.view.ShowError(message);
    } else {
      w.view.ShowInfo(message, "Complete");
    }
    QCOMPARE(answerer.boxes().size(), size_t{1});
    const AnsweredBox& box = answerer.boxes().front();
    QCOMPARE(int(box.icon), icon);
    QCOMPARE(box.title, title);
    QCOMPARE(box.text, text);
    QCOMPARE(box.text_format, Qt::PlainText);
    QVERIFY2(box.label_height >= box.needed_height,
             qPrintable(QStringLiteral("%1 < %2").arg(box.label_height).arg(box.needed_height)));
    QVERIFY(box.label_height >= lines * box.line_height);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(box.modal);
    QCOMPARE(box.parent, &w.window);
  }

  void warningsGoToTheLineNotToABox() {
    ViewWindow w;
    int boxes = 0;
    w.view.SetBoxPresenter([&](QWidget&, const MessageBoxSpec&) { ++boxes; });
    const QRect place = w.warning_line->geometry();

    w.view.ShowWarning("Could not read /data/b.srd: Permission denied");
    QCOMPARE(w.warning_line->text(),
             QStringLiteral("Could not read /data/b.srd: Permission denied"));

    const std::string long_note =
        "Could not read /data/" + std::string(300, 'x') + ".srd: I/O error";
    w.view.ShowWarning(long_note);
    const QString line = w.warning_line->text();
    QVERIFY2(line.startsWith(QStringLiteral("2 notes; last: Could not")), qPrintable(line));
    QVERIFY2(line.contains(QChar(0x2026)), qPrintable(line));  // elided to the line's width
    QCOMPARE(w.warning_line->geometry(), place);
    QVERIFY(w.warning_line->toolTip().contains(QStringLiteral("/data/b.srd")));
    QVERIFY(w.warning_line->toolTip().contains(QString::fromStdString(long_note)));

    for (int i = 0; i < 30; ++i) w.view.ShowWarning("Could not read f" + std::to_string(i));
    QVERIFY(
        w.warning_line->text().startsWith(QStringLiteral("32 notes; last: Could not read f29")));
    QVERIFY(w.warning_line->toolTip().endsWith(QStringLiteral("\u2026 and 12 more")));
    QCOMPARE(boxes, 0);

    w.view.BeginRun();
    QVERIFY(w.warning_line->text().isEmpty());
    QVERIFY(w.warning_line->toolTip().isEmpty());
  }
};

}  // namespace colvane

QTEST_MAIN(colvane::WindowRunViewTest)
#include "window_run_view_test.moc"
