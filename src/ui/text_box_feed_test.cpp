// Tests of TextBoxFeed: line ends as the box shows them, the latest lines in
// sight while a run goes, every kept line afterwards, the cap on the lines
// kept, and a box that the user can read and copy but not edit.
#include "ui/text_box_feed.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>
#include <string>

namespace colvane {

namespace {

// `count` lines f0.srd ... f<count - 1>.srd, joined by LF.
QString NumberedLines(int count) {
  QStringList lines;
  for (int i = 0; i < count; ++i) lines << QStringLiteral("f%1.srd: 1 column listed").arg(i);
  return lines.join(QLatin1Char('\n'));
}

// A box of a few lines' height, on screen.
bool ShowOnScreen(QPlainTextEdit& box) {
  box.resize(300, 200);
  box.show();
  return QTest::qWaitForWindowExposed(&box);
}

void AddNumberedLines(TextBoxFeed& feed, int count) {
  for (int i = 0; i < count; ++i) feed.AddLine("f" + std::to_string(i) + ".srd: 1 column listed");
}

}  // namespace

class TextBoxFeedTest : public QObject {
  Q_OBJECT

 private slots:
  void lineEnds_data() {
    QTest::addColumn<QStringList>("lines");  // AddLine each
    QTest::addColumn<QString>("block");      // then AddLines
    QTest::addColumn<QString>("shown");
    QTest::newRow("lines alone") << QStringList{"a.srd: 2 columns listed", ""} << QString()
                                 << QStringLiteral("a.srd: 2 columns listed\n");
    QTest::newRow("a block of ex_cols.txt")
        << QStringList{} << QStringLiteral("d_a\r\n\tid\r\n\tname\r\n\t\r\n")
        << QStringLiteral("d_a\n\tid\n\tname\n\t");
    QTest::newRow("LF, a lone CR, no last line end")
        << QStringList{"x"} << QStringLiteral("d_b\n\tcode\r\tmore")
        << QStringLiteral("x\nd_b\n\tcode\n\tmore");
    QTest::newRow("a line with a break inside")
        << QStringList{"Could not read b.srd: one\r\ntwo"} << QString()
        << QStringLiteral("Could not read b.srd: one\ntwo");
  }

  void lineEnds() {
    QFETCH(QStringList, lines);
    QFETCH(QString, block);
    QFETCH(QString, shown);
    QPlainTextEdit box;
    TextBoxFeed feed(box);
    for (const QString& line : lines) feed.AddLine(line.toStdString());
    if (!block.isNull()) feed.AddLines(block.toStdString());
    QVERIFY(box.toPlainText().isEmpty());  // nothing reaches the box before it is shown
    feed.ShowLatest();
    QCOMPARE(box.toPlainText(), shown);
    feed.ShowAll();
    QCOMPARE(box.toPlainText(), shown);
  }

  // While a run goes the box holds what it has room for, the last line at its
  // bottom; afterwards every line, in a few paragraphs, the view at the end.
  void latestLinesThenAll() {
    QPlainTextEdit box;
    QVERIFY(ShowOnScreen(box));
    TextBoxFeed feed(box);
    AddNumberedLines(feed, 500);
    feed.ShowLatest();
    const int room = box.viewport()->height() / box.fontMetrics().lineSpacing() + 1;
    QCOMPARE(box.blockCount(), room);
    QVERIFY(NumberedLines(500).endsWith(box.toPlainText()));
    QCOMPARE(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum());

    feed.ShowAll();
    QCOMPARE(box.toPlainText(), NumberedLines(500));
    QVERIFY2(box.blockCount() <= 500 / 10, qPrintable(QString::number(box.blockCount())));
    // The cursor at the end of the last line, and that line in sight.
    QCOMPARE(box.textCursor().position(), box.document()->characterCount() - 1);
    const QRect last_line = box.cursorRect();
    QVERIFY(last_line.top() >= 0 && last_line.bottom() <= box.viewport()->height());
    QCOMPARE(feed.LineCount(), size_t{500});

    // More lines after all were shown: the latest again, then all.
    feed.AddLines("d_last\r\n\tid\r\n\t\r\n");
    feed.ShowLatest();
    QVERIFY(
        box.toPlainText().endsWith(QStringLiteral("f499.srd: 1 column listed\nd_last\n\tid\n\t")));
    feed.ShowAll();
    QCOMPARE(box.toPlainText(), NumberedLines(500) + QStringLiteral("\nd_last\n\tid\n\t"));
  }

  // After a run the box shows the latest lines until the user turns to it,
  // and then every line.
  void allLinesOnceRead_data() {
    QTest::addColumn<QString>("how");
    for (const char* how : {"focus", "click", "wheel", "scroll bar"}) QTest::newRow(how) << how;
  }

  void allLinesOnceRead() {
    QFETCH(QString, how);
    QPlainTextEdit box;
    QVERIFY(ShowOnScreen(box));
    TextBoxFeed feed(box);
    AddNumberedLines(feed, 300);
    feed.ShowAllWhenRead();
    QVERIFY(box.toPlainText() != NumberedLines(300));
    QVERIFY(NumberedLines(300).endsWith(box.toPlainText()));
    const QPoint middle = box.viewport()->rect().center();
    if (how == "focus") {
      QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
      QApplication::sendEvent(&box, &focus);
    } else if (how == "click") {
      QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, middle);
    } else if (how == "wheel") {
      QWheelEvent wheel(middle, box.viewport()->mapToGlobal(middle), QPoint(), QPoint(0, 120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(box.viewport(), &wheel);
    } else {
      QScrollBar* bar = box.verticalScrollBar();
      QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, 2));
      QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, 2));
    }
    QCOMPARE(box.toPlainText(), NumberedLines(300));
    // The wheel and the scroll bar then move the view up from the last line.
    if (how == "wheel" || how == "scroll bar") {
      QVERIFY(box.verticalScrollBar()->value() < box.verticalScrollBar()->maximum());
    }
  }

  // The store keeps the last lines, however many come, and the box never shows more.
  void keepsTheLastLines() {
    QPlainTextEdit box;
    TextBoxFeed feed(box, 3);
    for (const char* line : {"l1", "l2", "l3", "l4", "l5"}) feed.AddLine(line);
    feed.ShowAll();
    QCOMPARE(box.toPlainText(), QStringLiteral("l3\nl4\nl5"));
    feed.AddLine("l6");
    feed.AddLines("l7\r\nl8\r\n");
    QCOMPARE(feed.LineCount(), size_t{3});
    feed.ShowAll();
    QCOMPARE(box.toPlainText(), QStringLiteral("l6\nl7\nl8"));
    QCOMPARE(box.document()->maximumBlockCount(), 3);

    // Many more lines than the cap: the store drops the early ones as it goes.
    TextBoxFeed large(box, 1000);
    AddNumberedLines(large, 50000);
    QCOMPARE(large.LineCount(), size_t{1000});
    large.ShowAll();
    QCOMPARE(box.toPlainText(), NumberedLines(50000).section(QLatin1Char('\n'), 49000));
  }

  void clearEmptiesBoxAndStore() {
    QPlainTextEdit box;
    TextBoxFeed feed(box);
    feed.AddLine("old");
    feed.ShowAll();
    feed.AddLine("not shown");
    feed.Clear();
    QVERIFY(box.toPlainText().isEmpty());
    QCOMPARE(feed.LineCount(), size_t{0});
    feed.ShowAll();
    QVERIFY(box.toPlainText().isEmpty());
    feed.AddLine("new");
    feed.ShowAll();
    QCOMPARE(box.toPlainText(), QStringLiteral("new"));
  }

  // Read-only, yet the text can be selected with mouse and keys and copied,
  // line by line as it was added; no undo history grows with the changes.
  void readableNotEditable() {
    QPlainTextEdit box;
    TextBoxFeed feed(box);
    AddNumberedLines(feed, 45);
    feed.ShowAll();
    QVERIFY(box.isReadOnly());
    QVERIFY(!box.isUndoRedoEnabled());
    QVERIFY(ShowOnScreen(box));
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_X);
    QCOMPARE(box.toPlainText(), NumberedLines(45));
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(box.textCursor().selectedText(), QStringLiteral("f0.srd: 1 column listed"));
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    box.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), NumberedLines(45));
  }
};

}  // namespace colvane

QTEST_MAIN(colvane::TextBoxFeedTest)
#include "text_box_feed_test.moc"
