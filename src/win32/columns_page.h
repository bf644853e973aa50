// ColumnsPage: the "Columns" page of the window: a filter box, the line
// "N of M columns", "Save as CSV…" and a virtual list view over the rows of
// a ColumnGrid, which draws only the rows on the screen however many there are.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/file_services.h"
#include "present/column_grid.h"

namespace colvane {

// Opens `file` in the system's program for it (ShellExecuteW for the window);
// false when it could not.
using FileOpener = std::function<bool(HWND owner, const Path& file)>;
bool OpenInShell(HWND owner, const Path& file);

struct ColumnsPageControls {
  HWND window;
  HWND filter;
  HWND count_line;
  HWND save;
  HWND grid;
};

class ColumnsPage {
 public:
  // Gives the list view its columns; the controls are the window's. A row's
  // source is found through `files` and opened with `open`.
  ColumnsPage(ColumnsPageControls controls, FileServices& files, FileOpener open);
  // Removes the exports written for opening library entries.
  ~ColumnsPage();
  ColumnsPage(const ColumnsPage&) = delete;
  ColumnsPage& operator=(const ColumnsPage&) = delete;

  // A run's rows as ex_cols.csv holds them, for sources under `folder`.
  void Clear(const Path& folder);
  void AddCsvRows(std::string_view csv);
  // The list view and the count line take the rows added since.
  void ShowNewRows();

  // The window's WM_NOTIFY from the list view, and EN_CHANGE of the filter
  // box; true when taken, with `result` to return.
  bool Notify(const NMHDR& header, LRESULT& result);
  void FilterChanged();
  void SaveAsCsv();
  // Ctrl+C in the list view: the selected rows as tab-separated text.
  void CopySelection();
  // Double-click or Enter on a row: its source in the system's program for
  // it; a library's DataWindow as its export, written into a temporary folder
  // of the window's own.
  void OpenRow(int row);

 private:
  void ShowCount();
  void ShowSortArrows();

  ColumnsPageControls controls_;
  FileServices& files_;
  FileOpener open_;
  Path exports_;  // made when the first library entry is opened
  ColumnGrid grid_;
  Path folder_;
  bool rows_added_ = false;
  int sort_column_ = -1;  // none
  bool descending_ = false;
  std::wstring cell_;  // the text of the cell last drawn, which the list view reads
};

}  // namespace colvane
