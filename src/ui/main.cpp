// colvane: the window program. main owns the disk for the
// whole life of the program; the window borrows it.
#include <QApplication>

#include "platform/disk_file_services.h"
#include "ui/form1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Colvane"));
  QApplication::setApplicationVersion(QStringLiteral(COLVANE_VERSION_TEXT));
  QApplication::setWindowIcon(colvane::ColvaneIcon());
  // The desktop file that packaging installs is named after the program.
  QGuiApplication::setDesktopFileName(QStringLiteral("colvane"));

  colvane::DiskFileServices files;
  colvane::Form1 form(files);
  form.Load();
  // Closing the only window ends the program.
  return QApplication::exec();
}
