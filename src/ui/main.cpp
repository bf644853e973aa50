// colvane: the window program. main reads the command line before Qt starts,
// so that --help and --version need no display; it owns the disk for the
// whole life of the program, and the window borrows it.
#include <QApplication>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>

#include "platform/disk_file_services.h"
#include "ui/display_check.h"
#include "ui/main_window.h"
#include "ui/window_arguments.h"

int main(int argc, char** argv) {
  const colvane::WindowArguments arguments = colvane::ParseWindowArguments(argc, argv);
  switch (arguments.action) {
    case colvane::WindowArguments::Action::Answer:
      std::fputs(arguments.text.c_str(), stdout);
      return arguments.status;
    case colvane::WindowArguments::Action::Refuse:
      std::fputs(arguments.text.c_str(), stderr);
      return arguments.status;
    case colvane::WindowArguments::Action::OpenWindow:
      break;
  }

  // Without a display Qt would abort; the user learns why, and where to turn.
  if (!colvane::DisplayAvailable(std::getenv)) {
    std::fputs("colvane: no display: set DISPLAY, or use colvane-cli\n", stderr);
    return 1;
  }
  colvane::EndQuietlyWithoutDisplay();
  // Qt takes its own settings from the environment (QT_QPA_PLATFORM,
  // QT_SCALE_FACTOR, ...); the command line has been read, and a folder named
  // like one of Qt's options stays a folder.
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  QApplication::setApplicationName(QStringLiteral("Colvane"));
  QApplication::setApplicationVersion(QStringLiteral(COLVANE_VERSION_TEXT));
  QApplication::setWindowIcon(colvane::ColvaneIcon());
  // The desktop file that packaging installs is named after the program.
  QGuiApplication::setDesktopFileName(QStringLiteral("colvane"));

  colvane::DiskFileServices files;
  colvane::MainWindow window(files);
  if (arguments.folder) window.folder_edit()->setText(QString::fromLocal8Bit(*arguments.folder));
  window.Load();
  // Closing the only window ends the program.
  return QApplication::exec();
}
