// colvane_window_bench: the window program's run of one folder, for bench/run
// to time. It opens the window, types FOLDER into it, clears the copy option
// (as colvane-cli --no-copy), presses Start, lets the completion box open and
// answers it, then ends. Run it on the offscreen platform.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/disk_file_services.h"
#include "run/folder_run.h"
#include "run/run_state.h"
#include "ui/main_window.h"

namespace {

// Stands between the run and the window's view and passes every call on. A
// run that does not give the window its file lines and column blocks itself
// gets them given here, from what it adds to the report texts, one line a
// file and one call a block, so that the timing includes the window's boxes
// as they are once the run makes those calls. The first such call from the
// run itself ends this.
class FeedingView : public colvane::RunView {
 public:
  FeedingView(colvane::RunView& window, const colvane::RunState& state)
      : window_(window), state_(state) {}

  void ShowFileCount(std::int64_t count) override { window_.ShowFileCount(count); }
  void ShowSeconds(std::int64_t seconds) override { window_.ShowSeconds(seconds); }
  void RefreshView() override {
    // The run refreshes once a file, before it reads the file's table block.
    if (!run_feeds_) {
      FeedBlocks();
      window_.ShowFileLine(state_.CurrentFile + ": read");
    }
    window_.RefreshView();
  }
  void ShowError(const std::string& message) override {
    FeedBlocks();
    window_.ShowError(message);
  }
  void ShowInfo(const std::string& message, const std::string& title) override {
    FeedBlocks();
    window_.ShowInfo(message, title);
  }
  void ShowWarning(const std::string& message) override { window_.ShowWarning(message); }
  void ShowFilesListed(std::int64_t count) override { window_.ShowFilesListed(count); }
  void ShowFileLine(const std::string& line) override {
    run_feeds_ = true;
    window_.ShowFileLine(line);
  }
  void ShowColumnBlock(std::string_view block) override {
    run_feeds_ = true;
    window_.ShowColumnBlock(block);
  }
  bool StopRequested() override { return window_.StopRequested(); }

 private:
  // The blocks added to ex_cols.txt's text since the last call; each ends in
  // the line that holds a TAB alone.
  void FeedBlocks() {
    if (run_feeds_) return;
    const std::string_view text = state_.ExColsText;
    for (;;) {
      const size_t end = text.find("\n\t\r\n", fed_);
      if (end == std::string_view::npos) return;
      window_.ShowColumnBlock(text.substr(fed_, end + 4 - fed_));
      fed_ = end + 4;
    }
  }

  colvane::RunView& window_;
  const colvane::RunState& state_;
  bool run_feeds_ = false;
  size_t fed_ = 0;  // bytes of ExColsText given as blocks
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: colvane_window_bench FOLDER\n");
    return 2;
  }
  colvane::RunState state;
  colvane::DiskFileServices files;
  colvane::MainWindow window(state, files);
  // The box opens as it would for a user, and is answered as soon as it shows.
  QString last_box;
  window.View().SetBoxPresenter([&](QWidget& parent, const colvane::MessageBoxSpec& box) {
    last_box = box.text;
    QMessageBox message(box.icon, box.title, box.text, QMessageBox::Ok, &parent);
    QTimer::singleShot(0, &message, &QMessageBox::accept);
    message.exec();
  });
  window.SetRunStarter([](colvane::RunState& run_state, colvane::RunServices services,
                          const std::string& folder_text, bool copy_option) {
    FeedingView feeding(services.view, run_state);
    return colvane::StartRun(run_state, {services.files, feeding}, folder_text, copy_option);
  });
  window.Load();
  window.folder_edit()->setText(QString::fromLocal8Bit(argv[1]));
  window.copy_failed_check()->setChecked(false);

  QTimer::singleShot(0, &window, [&] {
    window.StartFolderRun();
    QApplication::quit();
  });
  QApplication::exec();
  if (!last_box.startsWith(QString::fromLatin1(colvane::kCompleteMessage))) {
    std::fprintf(stderr, "colvane_window_bench: the run did not complete: %s\n",
                 last_box.toLocal8Bit().constData());
    return 1;
  }
  // What the boxes hold, so that a run can be seen to have fed them.
  std::fprintf(stderr,
               "colvane_window_bench: %d lines in the files box, %d in the extraction box\n",
               window.files_box()->blockCount(), window.extraction_box()->blockCount());
  return 0;
}
