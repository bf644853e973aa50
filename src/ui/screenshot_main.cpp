// colvane_screenshot: opens the window, runs it on FOLDER as a user pressing
// Start would, answers the completion box, turns to the "Columns" grid and
// saves the window as a PNG.
// scripts/screenshot runs it under Xvfb for the picture in the README.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <cstdio>

#include "platform/disk_file_services.h"
#include "ui/columns_page.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: colvane_screenshot FOLDER OUTPUT.png\n");
    return 2;
  }
  QApplication::setWindowIcon(colvane::ColvaneIcon());
  colvane::DiskFileServices files;
  colvane::MainWindow window(files);
  // The box has no person to answer it; the picture is of the window after the run.
  window.View().SetBoxPresenter([](QWidget&, const colvane::MessageBoxSpec&) {});
  window.Load();
  window.folder_edit()->setText(QString::fromLocal8Bit(argv[1]));

  int status = 1;
  auto take = [&] {
    QPixmap picture = window.screen()->grabWindow(window.winId());
    if (picture.isNull()) picture = window.grab();
    status = picture.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    if (status != 0) std::fprintf(stderr, "colvane_screenshot: cannot write %s\n", argv[2]);
    QApplication::quit();
  };
  // The run goes on its own thread; once the window has shown its end, the grid.
  QTimer ended;
  ended.setInterval(50);
  QObject::connect(&ended, &QTimer::timeout, &window, [&] {
    if (window.RunInProgress()) return;
    ended.stop();
    window.result_tabs()->setCurrentWidget(window.columns_page());
    window.columns_page()->grid()->resizeColumnsToContents();
    // Let the window settle before it is taken.
    QTimer::singleShot(300, &window, take);
  });
  QTimer::singleShot(300, &window, [&] {
    window.start_button()->click();
    ended.start();
  });
  QApplication::exec();
  return status;
}
