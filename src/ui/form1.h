// Form1: Colvane's only window. The user names a folder, keeps or clears the
// copy option and presses Start (or Enter in the folder box); the run holds
// the window's thread, and the window shows the counters as the run goes.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "platform/file_services.h"
#include "ui/form_run_view.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QPushButton;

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

class Form1 : public QWidget {
 public:
  // `files` outlives the window; every run uses it.
  explicit Form1(FileServices& files);
  ~Form1() override;

  // The window's Load: the caption takes the version and the window opens,
  // maximised, not modal.
  void Load();

  // Start and Enter in Text1: one folder run with Text1's text as typed and
  // whether Check1 is ticked. Does nothing while a run is in progress.
  void StartFolderRun();

  FormRunView& View() { return *view_; }
  void SetFolderChooser(FolderChooser chooser) { choose_folder_ = std::move(chooser); }
  bool RunInProgress() const { return running_; }
  // Files a run reads side by side (RunOptions::jobs): the machine's default,
  // unless a test needs every read on the window's own thread.
  void SetRunJobs(int jobs) { run_jobs_ = jobs; }

  // The controls, under the names the window's users and documents know them by.
  QLabel* Label1;
  QLineEdit* Text1;
  QPushButton* Command1;
  QLabel* Label4;
  QLabel* Label2;
  QLabel* Label3;
  std::array<QPlainTextEdit*, 2> Text2;
  QCheckBox* Check1;
  QLabel* Label5;
  QLabel* Label6;
  QPushButton* Command2;
  QLabel* Label7;
  QLabel* Label8;
  // Additions of the desktop tool: the folder chooser and the note of files left out.
  QPushButton* BrowseButton;
  QLabel* WarningLine;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Folder drops on the text boxes, which would otherwise take them as text.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Browse();
  // True when the event is a drag or drop of a folder; the drop fills Text1.
  bool TakeFolderDrag(QEvent* event);

  FileServices& files_;
  std::unique_ptr<FormRunView> view_;
  FolderChooser choose_folder_ = ChooseFolderWithDialog;
  bool running_ = false;
  int run_jobs_ = 0;
};

inline constexpr const char* kVersionText = COLVANE_VERSION_TEXT;

// The restored window's client area, in twips.
inline constexpr int kClientWidthTwips = 10890;
inline constexpr int kClientHeightTwips = 7230;

}  // namespace colvane
