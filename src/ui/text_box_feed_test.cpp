// Tests of TextBoxFeed: line ends as the box shows them, one append per flush,
// the cap on the lines kept, and a box that the user can read but not edit.
#include "ui/text_box_feed.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <string>
#include <vector>

namespace colvane {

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
    QVERIFY(box.toPlainText().isEmpty());  // nothing reaches the box before a flush
    feed.Flush();
    QCOMPARE(box.toPlainText(), shown);
  }

  // Many lines make one change of the box's text; the next flush goes on below.
  void oneAppendPerFlush() {
    QPlainTextEdit box;
    TextBoxFeed feed(box);
    int changes = 0;
    connect(box.document(), &QTextDocument::contentsChange, [&](int, int, int) { ++changes; });
    for (int i = 0; i < 500; ++i) feed.AddLine("f" + std::to_string(i) + ".srd: 1 column listed");
    feed.Flush();
    QCOMPARE(changes, 1);
    QCOMPARE(box.blockCount(), 500);
    feed.Flush();  // nothing new: no change
    QCOMPARE(changes, 1);
    feed.AddLines("d_last\r\n\tid\r\n\t\r\n");
    feed.Flush();
    QCOMPARE(changes, 2);
    QCOMPARE(box.blockCount(), 503);
    QVERIFY(
        box.toPlainText().endsWith(QStringLiteral("f499.srd: 1 column listed\nd_last\n\tid\n\t")));
  }

  // The box keeps the last lines, whether they come in one flush or in many.
  void keepsTheLastLines() {
    QPlainTextEdit box;
    TextBoxFeed feed(box, 3);
    int added = 0;
    connect(box.document(), &QTextDocument::contentsChange,
            [&](int, int, int chars_added) { added += chars_added; });
    for (const char* line : {"l1", "l2", "l3", "l4", "l5"}) feed.AddLine(line);
    feed.Flush();
    QCOMPARE(box.toPlainText(), QStringLiteral("l3\nl4\nl5"));
    QCOMPARE(added, 8);  // the lines beyond the cap never went in
    feed.AddLine("l6");
    feed.Flush();
    feed.AddLines("l7\r\nl8\r\n");
    feed.Flush();
    QCOMPARE(box.toPlainText(), QStringLiteral("l6\nl7\nl8"));
    QCOMPARE(box.document()->maximumBlockCount(), 3);
  }

  void clearDropsBoxAndPending() {
    QPlainTextEdit box;
    TextBoxFeed feed(box);
    feed.AddLine("old");
    feed.Flush();
    feed.AddLine("not flushed");
    feed.Clear();
    feed.Flush();
    QVERIFY(box.toPlainText().isEmpty());
    feed.AddLine("new");
    feed.Flush();
    QCOMPARE(box.toPlainText(), QStringLiteral("new"));
  }

  // Read-only, yet the text can be selected with mouse and keys and copied;
  // no undo history grows with the appends.
  void readableNotEditable() {
    QPlainTextEdit box;
    TextBoxFeed feed(box);
    feed.AddLine("a.srd: 2 columns listed");
    feed.Flush();
    QVERIFY(box.isReadOnly());
    QVERIFY(!box.isUndoRedoEnabled());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_X);
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(box.toPlainText(), QStringLiteral("a.srd: 2 columns listed"));
    QCOMPARE(box.textCursor().selectedText(), QStringLiteral("a.srd: 2 columns listed"));
  }
};

}  // namespace colvane

QTEST_MAIN(colvane::TextBoxFeedTest)
#include "text_box_feed_test.moc"
