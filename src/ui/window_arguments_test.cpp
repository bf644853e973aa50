// Tests of the window program's command line: the parsing as a function, and
// the built program answering --help and --version, or refusing to open, where no display is.
#include "ui/window_arguments.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <set>
#include <string>
#include <vector>

#include "testing/documented_options.h"

namespace colvane {

namespace {

WindowArguments Parse(const QStringList& words) {
  std::vector<std::string> texts = {"colvane"};
  for (const QString& word : words) texts.push_back(word.toLocal8Bit().toStdString());
  std::vector<const char*> argv;
  for (const std::string& text : texts) argv.push_back(text.c_str());
  return ParseWindowArguments(static_cast<int>(argv.size()), argv.data());
}

// The environment without a display: none named, or `display`, on `platform`
// (Qt's choice where empty).
QProcessEnvironment WithoutDisplay(const QString& display, const QString& platform) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    environment.remove(QString::fromLatin1(name));
  }
  if (!display.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), display);
  if (!platform.isEmpty()) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
  return environment;
}

}  // namespace

class WindowArgumentsTest : public QObject {
  Q_OBJECT

 private slots:
  void parsing_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("folder");  // null: none given
    QTest::addColumn<QString>("text");    // a part of what is printed
    QTest::addColumn<int>("status");
    const int open = int(WindowArguments::Action::OpenWindow);
    const int answer = int(WindowArguments::Action::Answer);
    const int refuse = int(WindowArguments::Action::Refuse);
    QTest::newRow("nothing") << QStringList{} << open << QString() << QString() << 0;
    QTest::newRow("a folder") << QStringList{"/data/exports"} << open
                              << QStringLiteral("/data/exports") << QString() << 0;
    QTest::newRow("blanks and accents kept") << QStringList{" caf\u00e9 dir "} << open
                                             << QStringLiteral(" caf\u00e9 dir ") << QString() << 0;
    QTest::newRow("a folder named like an option, after --")
        << QStringList{"--", "-style"} << open << QStringLiteral("-style") << QString() << 0;
    QTest::newRow("--version") << QStringList{"--version"} << answer << QString()
                               << QStringLiteral("colvane v2.4\n") << 0;
    QTest::newRow("--help") << QStringList{"--help"} << answer << QString()
                            << QStringLiteral("FOLDER") << 0;
    QTest::newRow("-h and a folder")
        << QStringList{"-h", "/data"} << answer << QString() << QStringLiteral("--version") << 0;
    QTest::newRow("an unknown option")
        << QStringList{"--start"} << refuse << QString() << QStringLiteral("--start") << 2;
    QTest::newRow("two folders") << QStringList{"/a", "/b"} << refuse << QString()
                                 << QStringLiteral("/b") << 2;
  }

  void parsing() {
    QFETCH(QStringList, words);
    QFETCH(int, action);
    QFETCH(QString, folder);
    QFETCH(QString, text);
    QFETCH(int, status);
    const WindowArguments parsed = Parse(words);
    QCOMPARE(int(parsed.action), action);
    QCOMPARE(parsed.folder.has_value(), !folder.isNull());
    if (parsed.folder) QCOMPARE(QString::fromLocal8Bit(*parsed.folder), folder);
    const QString printed = QString::fromLocal8Bit(parsed.text);
    QVERIFY2(printed.contains(text), qPrintable(printed));
    if (text.isEmpty()) QVERIFY(printed.isEmpty());
    QCOMPARE(parsed.status, status);
  }

  // The program answers before it opens any display: with the X platform
  // asked for and no X server to reach, Qt would end it with an error.
  void answersWithoutADisplay_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("output");  // a part of standard output
    QTest::newRow("--version") << QStringLiteral("--version") << QStringLiteral("colvane v2.4\n");
    QTest::newRow("--help") << QStringLiteral("--help") << QStringLiteral("Usage: colvane");
  }

  void answersWithoutADisplay() {
    QFETCH(QString, option);
    QFETCH(QString, output);
    QProcess program;
    program.setProcessEnvironment(WithoutDisplay(QString(), QStringLiteral("xcb")));
    program.start(QStringLiteral(COLVANE_WINDOW_PATH), {option});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    if (option == QStringLiteral("--version")) {
      QCOMPARE(out, output);
    } else {
      QVERIFY2(out.contains(output), qPrintable(out));
    }
    QCOMPARE(program.readAllStandardError(), QByteArray());
  }

  // The manual page offers what --help offers, and claims no Qt option,
  // which the program refuses.
  void manualPageHoldsTheOptionsOfHelp() {
    const std::string page = SourceFile("packaging/man/colvane.1.in");
    QVERIFY2(!page.empty(), COLVANE_SOURCE_DIR);
    const std::set<std::string> options = OptionsOfHelp(Parse({QStringLiteral("--help")}).text);
    QVERIFY(options.contains("--version"));
    QCOMPARE(OptionsNamed(page), options);
    QVERIFY(page.find("are not taken from the command line") != std::string::npos);
    QCOMPARE(Parse({QStringLiteral("-platform"), QStringLiteral("offscreen")}).status,
             kWindowUsageStatus);
  }

  // Without a display to open the window on, one line says so and the
  // program ends with 1, not with Qt's abort: no display named, or one that
  // names no server.
  void saysSoWithoutADisplay_data() {
    QTest::addColumn<QString>("display");  // empty: none set
    QTest::addColumn<QString>("platform");
    QTest::newRow("no DISPLAY") << QString() << QString();
    QTest::newRow("no DISPLAY, xcb asked for") << QString() << QStringLiteral("xcb");
    QTest::newRow("a DISPLAY without a server") << QStringLiteral(":977") << QStringLiteral("xcb");
  }

  void saysSoWithoutADisplay() {
    QFETCH(QString, display);
    QFETCH(QString, platform);
    QProcess program;
    program.setProcessEnvironment(WithoutDisplay(display, platform));
    program.start(QStringLiteral(COLVANE_WINDOW_PATH), {});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QByteArray errors = program.readAllStandardError();
    QVERIFY2(errors.endsWith("colvane: no display: set DISPLAY, or use colvane-cli\n"), errors);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
  }
};

}  // namespace colvane

QTEST_GUILESS_MAIN(colvane::WindowArgumentsTest)
#include "window_arguments_test.moc"
