// colvane: the window program. main owns the run state and the disk for the
// whole life of the program; the window borrows them.
#include <QApplication>

#include "platform/disk_file_services.h"
#include "run/run_state.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Colvane"));
  QApplication::setApplicationVersion(QStringLiteral(COLVANE_VERSION_TEXT));
  QApplication::setWindowIcon(colvane::ColvaneIcon());
  // The desktop file that packaging installs is named after the program.
  QGuiApplication::setDesktopFileName(QStringLiteral("colvane"));

  colvane::RunState state;
  colvane::DiskFileServices files;
  colvane::MainWindow window(state, files);
  window.Load();
  // Closing the only window ends the program.
  return QApplication::exec();
}
