// colvane_window_bench: the window program's run of one folder, for bench/run
// to time. It opens the window, types FOLDER into it, clears the copy option
// (as colvane-cli --no-copy), presses Start, lets the completion box open and
// answers it, then ends. Run it on the offscreen platform.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "platform/disk_file_services.h"
#include "run/folder_run.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: colvane_window_bench FOLDER\n");
    return 2;
  }
  colvane::DiskFileServices files;
  colvane::MainWindow form(files);
  // The box opens as it would for a user, and is answered as soon as it shows.
  QString last_box;
  form.View().SetBoxPresenter([&](QWidget& parent, const colvane::MessageBoxSpec& box) {
    last_box = box.text;
    QMessageBox message(box.icon, box.title, box.text, QMessageBox::Ok, &parent);
    QTimer::singleShot(0, &message, &QMessageBox::accept);
    message.exec();
  });
  form.Load();
  form.folder_edit()->setText(QString::fromLocal8Bit(argv[1]));
  form.copy_failed_check()->setChecked(false);

  QTimer::singleShot(0, &form, [&] {
    form.StartFolderRun();
    QApplication::quit();
  });
  QApplication::exec();
  // The completion message is followed by a line of counts.
  if (!last_box.startsWith(QString::fromLatin1(colvane::kCompleteMessage))) {
    std::fprintf(stderr, "colvane_window_bench: the run did not complete: %s\n",
                 last_box.toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
