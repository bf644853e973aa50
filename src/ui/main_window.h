// MainWindow: Colvane's only window. The user names a folder and presses Start;
// the window shows what the run finds as it goes, and every column in a grid.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "present/window_layout.h"
#include "present/window_options.h"
#include "run/folder_run.h"
#include "run/run_services.h"
#include "ui/window_run_view.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTemporaryDir;
class QTimer;

namespace colvane {

// The application's icon in all the sizes it is drawn in.
QIcon ColvaneIcon();

// Asks the user for a folder, starting from `start`; an empty text when the
// user cancels. Tests put their own chooser in place of the dialog.
using FolderChooser = std::function<QString(QWidget& parent, const QString& start)>;
QString ChooseFolderWithDialog(QWidget& parent, const QString& start);

// The folder that a drag from a file manager carries, in the platform's
// notation; empty when the drag holds anything else.
QString DroppedFolder(const QMimeData& data);

class ColumnsPage;
struct WindowRun;

// Opens a file in the system's default program for its kind.
using FileOpener = std::function<void(const QString& path)>;
void OpenWithDesktop(const QString& path);

class MainWindow : public QWidget {
 public:
  // `files` outlives the window; every run uses it.
  explicit MainWindow(FileServices& files);
  ~MainWindow() override;

  // The window's Load: the caption takes the version and the window opens,
  // maximised, not modal.
  void Load();

  // Start and Enter in the folder box: one folder run with the box's text as
  // typed and the options ticked, on a thread of its own; the window shows
  // what it finds as it goes. Does nothing while a run is in progress (Start
  // is greyed then); a close stops the run.
  void StartFolderRun();

  WindowOptions Options() const;
  // The restored window's client area, and the smallest the window can be made:
  // the design's, or more where the user's font needs it.
  QSize ClientSize() const { return client_size_; }

  WindowRunView& View() { return *view_; }
  void SetFolderChooser(FolderChooser chooser) { choose_folder_ = std::move(chooser); }
  // Files a run reads side by side (RunOptions::jobs): the machine's default,
  // unless a test needs every read on the window's own thread.
  void SetRunJobs(int jobs) { run_jobs_ = jobs; }
  bool RunInProgress() const { return run_ != nullptr; }

  QLabel* folder_label() const { return folder_label_; }
  QLineEdit* folder_edit() const { return folder_edit_; }
  QPushButton* start_button() const { return start_button_; }
  QLabel* note_label() const { return note_label_; }
  QLabel* files_heading() const { return files_heading_; }
  QTabWidget* result_tabs() const { return result_tabs_; }
  ColumnsPage* columns_page() const { return columns_page_; }
  void SetFileOpener(FileOpener opener) { open_file_ = std::move(opener); }
  QPlainTextEdit* files_box() const { return files_box_; }
  QPlainTextEdit* extraction_box() const { return extraction_box_; }
  QCheckBox* copy_failed_check() const { return copy_failed_check_; }
  QLabel* file_count_label() const { return file_count_label_; }
  QLabel* complete_label() const { return complete_label_; }
  QPushButton* close_button() const { return close_button_; }
  QLabel* seconds_label() const { return seconds_label_; }
  QLabel* seconds_caption() const { return seconds_caption_; }
  QPushButton* browse_button() const { return browse_button_; }
  QLabel* warning_line() const { return warning_line_; }
  QCheckBox* details_check() const { return details_check_; }
  QCheckBox* uses_check() const { return uses_check_; }
  QCheckBox* subfolders_check() const { return subfolders_check_; }
  QCheckBox* libraries_check() const { return libraries_check_; }

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Folder drops on the text boxes, which would otherwise take them as text.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Browse();
  // The counters' colours, readable on the window's background.
  void ColourTheCounters();
  // Puts `control` at the design place of `id`; `widest_text` as for TextRoomOf.
  template <typename Control>
  Control* Place(Control* control, WindowControlId id, const QString& widest_text = QString()) {
    PlaceControl(control, id, widest_text);
    return control;
  }
  void PlaceControl(QWidget* control, WindowControlId id, const QString& widest_text);
  // Every control at its design place, grown where its text needs it, and the
  // client area that holds them: the window's smallest.
  void FitToFont();
  // The controls where a window of this size puts them, from their places at the smallest.
  void LayOut();
  // Opens the source of a grid row.
  void OpenSource(std::string_view file);
  // On the window's thread: what the run said since the last time, shown.
  void ShowRunProgress();
  // The run's thread has ended: the window shows its last words and takes input for a new run.
  void EndRun();
  // True when the event is a drag or drop of a folder; the drop fills the folder box.
  bool TakeFolderDrag(QEvent* event);

  QLabel* folder_label_;
  QLineEdit* folder_edit_;
  QPushButton* start_button_;
  QLabel* note_label_;  // blue, above the boxes
  QLabel* files_heading_;
  QTabWidget* result_tabs_;         // "Extraction" (the right box) and "Columns"
  QPlainTextEdit* files_box_;       // left
  QPlainTextEdit* extraction_box_;  // right
  QCheckBox* copy_failed_check_;
  QLabel* file_count_label_;
  QLabel* complete_label_;
  QPushButton* close_button_;
  QLabel* seconds_label_;
  QLabel* seconds_caption_;
  // The folder chooser, and the note of files the run left out.
  QPushButton* browse_button_;
  QLabel* warning_line_;
  QCheckBox* details_check_;
  QCheckBox* uses_check_;
  QCheckBox* subfolders_check_;
  QCheckBox* libraries_check_;
  ColumnsPage* columns_page_;

  struct DesignPlace {
    QWidget* control;
    const WindowControl* layout;
    QRect place;   // the design's, in pixels
    QRect fitted;  // at the window's smallest
    QString widest_text;
  };
  std::vector<DesignPlace> design_;
  QSize client_size_;

  FileServices& files_;
  std::unique_ptr<WindowRunView> view_;
  FolderChooser choose_folder_ = ChooseFolderWithDialog;
  FileOpener open_file_ = OpenWithDesktop;
  // The folder of the grid's rows, and where a library's DataWindows are exported to be opened.
  Path rows_folder_;
  std::unique_ptr<QTemporaryDir> exports_;
  int run_jobs_ = 0;
  // The run in progress, on its thread; none between runs.
  std::unique_ptr<WindowRun> run_;
  QTimer* run_timer_;             // the window takes what the run said at each tick
  bool replaying_ = false;        // a tick is showing what the run said (a box may be open)
  bool close_after_run_ = false;  // the window was closed during the run
};

}  // namespace colvane
