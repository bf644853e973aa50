// Tests of WindowRunView: the counters, the merging of repaints, the boxes and
// the warning line, on a small window of three labels.
#include "ui/window_run_view.h"

#include <QEvent>
#include <QLabel>
#include <QTest>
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

struct ViewWindow {
  QWidget window;
  QLabel* file_count = new QLabel(QStringLiteral("0"), &window);
  QLabel* seconds = new QLabel(QStringLiteral("0"), &window);
  QLabel* warning_line = new QLabel(&window);
  WindowRunView view{window, *file_count, *seconds, *warning_line};

  ViewWindow() {
    window.resize(500, 100);
    file_count->setGeometry(10, 10, 80, 20);
    seconds->setGeometry(10, 40, 80, 20);
    warning_line->setGeometry(10, 70, 400, 20);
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
  // a merged paint is made up before any box opens.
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
    QString painted_when_box_opened;
    int boxes = 0;
    w.view.SetBoxPresenter([&](QWidget&, const MessageBoxSpec&) {
      ++boxes;
      painted_when_box_opened = recorder.last_painted;
    });

    struct Step {
      int at_ms;
      bool paints;
    };
    // Each step is one file: its count, its seconds, then RefreshView.
    const std::vector<Step> steps = {{0, true},   {5, false}, {14, false}, {15, true},
                                     {16, false}, {40, true}, {41, false}, {42, false}};
    const auto start = now;
    int count = 0;
    for (const Step& step : steps) {
      now = start + std::chrono::milliseconds(step.at_ms);
      ++count;
      const int paints_before = recorder.paints;
      w.view.ShowFileCount(count);
      w.view.ShowSeconds(0);
      w.view.RefreshView();
      QCOMPARE(recorder.paints > paints_before, step.paints);
      if (step.paints) QCOMPARE(recorder.last_painted, QString::number(count));
    }
    QCOMPARE(recorder.last_painted, QStringLiteral("6"));

    if (error_box) {
      w.view.ShowError("refused");
    } else {
      w.view.ShowInfo("done", "Complete");
    }
    QCOMPARE(boxes, 1);
    QCOMPARE(painted_when_box_opened, QStringLiteral("8"));
  }

  // The real boxes: icon, one OK button, modal over the window, titles and
  // texts taken from the run's 8-bit encoding.
  void boxesAreModalWithOneOkButton_data() {
    QTest::addColumn<bool>("error_box");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::newRow("ShowError") << true << int(QMessageBox::Critical) << QStringLiteral("Colvane");
    QTest::newRow("ShowInfo") << false << int(QMessageBox::Information)
                              << QStringLiteral("Complete");
  }

  void boxesAreModalWithOneOkButton() {
    QFETCH(bool, error_box);
    QFETCH(int, icon);
    QFETCH(QString, title);
    ViewWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    BoxAnswerer answerer;
    const std::string message =
        QStringLiteral(" The folder /tmp/caf\u00e9 does not exist").toLocal8Bit().toStdString();
    if (error_box) {
      w.view.ShowError(message);
    } else {
      w.view.ShowInfo(message, "Complete");
    }
    QCOMPARE(answerer.boxes().size(), size_t{1});
    const AnsweredBox& box = answerer.boxes().front();
    QCOMPARE(int(box.icon), icon);
    QCOMPARE(box.title, title);
    QCOMPARE(box.text, QStringLiteral(" The folder /tmp/caf\u00e9 does not exist"));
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
