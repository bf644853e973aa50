// colvane_window_bench: the window program's run of one folder, for bench/run
// to time. It opens the window, types FOLDER into it, clears the copy option
// (as colvane-cli --no-copy), presses Start, lets the completion box open and
// answers it, then ends. Run it on the offscreen platform.
// With CLOSE_AFTER_MS it closes the window that long after Start instead, and
// prints how many milliseconds the window took to close from then.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/disk_file_services.h"
#include "present/run_messages.h"
#include "run/folder_run.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: colvane_window_bench FOLDER [CLOSE_AFTER_MS]\n");
    return 2;
  }
  const int close_after_ms = argc == 3 ? std::atoi(argv[2]) : -1;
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

  // The run goes on its own thread; the program ends once the window has shown its end.
  QTimer ended;
  ended.setInterval(1);
  QObject::connect(&ended, &QTimer::timeout, &form, [&] {
    if (!form.RunInProgress()) QApplication::quit();
  });
  std::chrono::steady_clock::time_point close_asked;
  QTimer::singleShot(0, &form, [&] {
    form.StartFolderRun();
    ended.start();
    if (close_after_ms >= 0) {
      QTimer::singleShot(close_after_ms, &form, [&] {
        close_asked = std::chrono::steady_clock::now();
        form.close();
      });
    }
  });
  QApplication::exec();
  if (close_after_ms >= 0) {
    const auto took = std::chrono::steady_clock::now() - close_asked;
    std::printf(
        "%lld ms from the close to the run's end; the window %s\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
        form.isVisible() ? "is still open" : "closed");
    return form.isVisible() ? 1 : 0;
  }
  // The completion message is followed by a line of counts.
  if (!last_box.startsWith(QString::fromLatin1(colvane::kCompleteMessage))) {
    std::fprintf(stderr, "colvane_window_bench: the run did not complete: %s\n",
                 last_box.toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
