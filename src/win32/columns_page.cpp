// The list view is LVS_OWNERDATA: it holds no rows, only their number, and
// asks for the text of each cell it draws (LVN_GETDISPINFO).
#include "win32/columns_page.h"

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/path_text.h"
#include "present/source_to_open.h"
#include "win32/run_display.h"

namespace colvane {
namespace {

// Room for the widest field most rows have; the user can widen a column.
constexpr int kColumnWidthChars = 14;

// Replaces the clipboard's content with `text`. If the clipboard cannot be opened, nothing changes
// and nothing is reported.
void PutOnClipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  // CF_UNICODETEXT must end in a null character, so one more is allocated and copied: "abc" takes
  // 4 characters, 8 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* at = GlobalLock(memory)) {
      std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(at));
      GlobalUnlock(memory);
      // Once SetClipboardData succeeds the system owns the memory and it must not be freed here;
      // after a failure it is still ours to free.
      if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

// A new folder of this window's own below the user's temporary folder; empty
// when none can be made.
Path NewExportsFolder() {
  wchar_t temporary[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
  // A return above MAX_PATH is the size the buffer would have needed, not the length of a path
  // written to it.
  if (length == 0 || length > MAX_PATH) return {};
  const std::wstring stem = L"colvane-" + std::to_wstring(GetCurrentProcessId()) + L"-";
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const Path folder = Path(temporary) / (stem + std::to_wstring(GetTickCount() + attempt));
    // CreateDirectoryW fails on an existing name, so a folder returned from here is new. Only a
    // name already taken is worth another attempt; any other error would meet the next name too.
    if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return {};
}

void ShowOpenError(HWND owner, const std::string& message) {
  MessageBoxW(owner, WideFromUtf8(message).c_str(), kApplicationTitle, MB_OK | MB_ICONSTOP);
}

}  // namespace

bool OpenInShell(HWND owner, const Path& file) {
  const auto opened = reinterpret_cast<INT_PTR>(
      ShellExecuteW(owner, nullptr, file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW returns a number dressed as a handle: values above 32 mean success, the rest are
  // error codes.
  return opened > 32;
}

// Columns are inserted in the grid's own order with iSubItem equal to the grid's column index.
// Notify relies on this when it uses iSubItem to look up a field or to choose the sort column.
ColumnsPage::ColumnsPage(ColumnsPageControls controls, FileServices& files, FileOpener open)
    : controls_(controls), files_(files), open_(std::move(open)) {
  ListView_SetExtendedListViewStyle(controls_.grid, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  const int width = kColumnWidthChars * LOWORD(GetDialogBaseUnits());
  for (std::size_t column = 0; column < grid_.ColumnCount(); ++column) {
    std::wstring caption = WideFromUtf8(grid_.Caption(column));
    LVCOLUMNW item{};
    item.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    item.pszText = caption.data();
    item.cx = width;
    item.iSubItem = static_cast<int>(column);
    SendMessageW(controls_.grid, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&item));
  }
  ShowCount();
}

ColumnsPage::~ColumnsPage() {
  // An export still open in another program stays; the system's cleaning takes it later.
  std::error_code ignored;
  // The folder exists only if OpenRow had to make one. The error_code overload keeps a file that
  // cannot be deleted from throwing out of the destructor.
  if (!exports_.empty()) std::filesystem::remove_all(exports_, ignored);
}

// Only the data changes here; the list view keeps its old row count until ShowNewRows. Cells it
// asks for in between, past the end of the emptied grid, are answered with empty text by Notify.
void ColumnsPage::Clear(const Path& folder) {
  folder_ = folder;
  grid_.Clear();
  rows_added_ = true;
}

void ColumnsPage::AddCsvRows(std::string_view csv) {
  grid_.AddRows(csv);
  rows_added_ = true;
}

// Many AddCsvRows calls may come before one call of this; the flag makes them cost a single
// update, and none when nothing changed.
void ColumnsPage::ShowNewRows() {
  if (!rows_added_) return;
  rows_added_ = false;
  // The rows on the screen stay where they are; new ones join below or among them.
  ListView_SetItemCountEx(controls_.grid, static_cast<int>(grid_.ShownCount()),
                          LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
  // The count was set without a repaint, yet rows may have moved under a sort or filter, so all
  // visible cells are drawn again. FALSE skips erasing the background first.
  InvalidateRect(controls_.grid, nullptr, FALSE);
  ShowCount();
}

void ColumnsPage::ShowCount() {
  SetWindowTextW(controls_.count_line, WideFromUtf8(grid_.CountLine()).c_str());
}

// Returns true when the notification was the grid's and is dealt with, with `result` as the reply;
// false leaves it to the caller.
bool ColumnsPage::Notify(const NMHDR& header, LRESULT& result) {
  if (header.hwndFrom != controls_.grid) return false;
  result = 0;
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(header)).item;
      if ((item.mask & LVIF_TEXT) == 0 || item.cchTextMax <= 0) return true;
      const auto row = static_cast<std::size_t>(item.iItem);
      const auto column = static_cast<std::size_t>(item.iSubItem);
      // The control may still ask for rows it was told of before the grid shrank, hence the range
      // check.
      cell_ = row < grid_.ShownCount() && column < grid_.ColumnCount()
                  ? WideFromUtf8(grid_.Field(row, column))
                  : std::wstring();
      // cchTextMax counts the terminator: a buffer of 260 takes at most 259 characters, and longer
      // fields are cut in the display only.
      const std::size_t length =
          std::min(cell_.size(), static_cast<std::size_t>(item.cchTextMax - 1));
      std::copy_n(cell_.c_str(), length, item.pszText);
      item.pszText[length] = L'\0';
      return true;
    }
    case LVN_COLUMNCLICK: {
      const int column = reinterpret_cast<const NMLISTVIEW&>(header).iSubItem;
      // The same header again turns the order round; another starts ascending.
      descending_ = column == sort_column_ && !descending_;
      // Set after the direction is worked out, which compares with the previous column. Starting
      // from another column, three clicks on column 2 give ascending, descending, ascending.
      sort_column_ = column;
      grid_.SortBy(static_cast<std::size_t>(column), descending_);
      ShowSortArrows();
      // The control holds no texts and the number of rows is the same, so drawing again is enough
      // to show the new order.
      InvalidateRect(controls_.grid, nullptr, FALSE);
      return true;
    }
    case LVN_KEYDOWN: {
      const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(header);
      // GetKeyState sets the high bit while the key is down, which makes its value negative.
      if (key.wVKey == 'C' && GetKeyState(VK_CONTROL) < 0) CopySelection();
      if (key.wVKey == 'A' && GetKeyState(VK_CONTROL) < 0) {
        // Index -1 applies the state to all items at once.
        ListView_SetItemState(controls_.grid, -1, LVIS_SELECTED, LVIS_SELECTED);
      }
      return true;
    }
    case LVN_ITEMACTIVATE:
      OpenRow(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
      return true;
    default:
      return false;
  }
}

void ColumnsPage::ShowSortArrows() {
  const HWND header = ListView_GetHeader(controls_.grid);
  for (int column = 0; column < static_cast<int>(grid_.ColumnCount()); ++column) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    // The format is read first so that only the arrow bits change and the caption's alignment
    // stays.
    Header_GetItem(header, column, &item);
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (column == sort_column_) item.fmt |= descending_ ? HDF_SORTDOWN : HDF_SORTUP;
    Header_SetItem(header, column, &item);
  }
}

void ColumnsPage::FilterChanged() {
  const int length = GetWindowTextLengthW(controls_.filter);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  // GetWindowTextLengthW may report more than the text really has, so the string is cut to the
  // number of characters copied, which also drops the terminator.
  text.resize(static_cast<std::size_t>(GetWindowTextW(controls_.filter, text.data(), length + 1)));
  grid_.SetFilter(Utf8Text(text));
  // The selection named rows of the old filter.
  ListView_SetItemState(controls_.grid, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  // The count set next already includes rows that were waiting for ShowNewRows. Its flags are 0,
  // unlike there: the rows are a different set, so the control repaints and may scroll.
  rows_added_ = false;
  ListView_SetItemCountEx(controls_.grid, static_cast<int>(grid_.ShownCount()), 0);
  ShowCount();
}

void ColumnsPage::CopySelection() {
  std::vector<std::size_t> rows;
  // The search starts after the given index, so -1 includes row 0. The indexes are positions among
  // the shown rows, collected from top to bottom.
  for (int row = ListView_GetNextItem(controls_.grid, -1, LVNI_SELECTED); row >= 0;
       row = ListView_GetNextItem(controls_.grid, row, LVNI_SELECTED)) {
    rows.push_back(static_cast<std::size_t>(row));
  }
  if (rows.empty()) return;
  PutOnClipboard(controls_.window, WideFromUtf8(grid_.CopyText(rows)));
}

void ColumnsPage::SaveAsCsv() {
  wchar_t name[MAX_PATH * 4] = L"ex_cols.csv";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = controls_.window;
  // Pairs of label and pattern, each ended by a null; the literal's own terminator supplies the
  // second null that closes the list.
  dialog.lpstrFilter = L"CSV files (*.csv)\0*.csv\0All files\0*.*\0";
  dialog.lpstrFile = name;
  dialog.nMaxFile = static_cast<DWORD>(std::size(name));
  dialog.lpstrDefExt = L"csv";
  // OFN_NOCHANGEDIR keeps the dialog from moving the process's current folder, on which relative
  // paths depend.
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
  if (!GetSaveFileNameW(&dialog)) return;  // cancelled
  const std::string csv = grid_.CsvText();
  // Binary mode writes the line ends just as CsvText made them.
  std::ofstream out(Path(name), std::ios::binary);
  out.write(csv.data(), static_cast<std::streamsize>(csv.size()));
  // Closed before the check, since buffered data may fail to reach the disk only now. A failed
  // open or write also leaves the stream in error, so one test covers all three.
  out.close();
  if (!out) {
    const std::wstring message = std::wstring(L"Could not write ") + name;
    MessageBoxW(controls_.window, message.c_str(), kApplicationTitle, MB_OK | MB_ICONSTOP);
  }
}

void ColumnsPage::OpenRow(int row) {
  // An activation can arrive without an item, as -1, and the grid may have shrunk since the row
  // was drawn.
  if (row < 0 || static_cast<std::size_t>(row) >= grid_.ShownCount()) return;
  const std::string file(grid_.FileOf(static_cast<std::size_t>(row)));
  // Made at the first opening and reused afterwards. After a failure the path stays empty, so the
  // next opening tries again.
  if (exports_.empty()) exports_ = NewExportsFolder();
  Path open;
  const FileStatus found = exports_.empty() ? FileStatus::Failed("no temporary folder can be made")
                                            : SourceToOpen(files_, folder_, file, exports_, open);
  if (!found.ok()) {
    ShowOpenError(controls_.window, "Could not open " + file + ": " + found.error);
    return;
  }
  // `open` is the path SourceToOpen filled in, so this message names that path, while the one
  // above names the file as the row gives it.
  if (!open_(controls_.window, open)) {
    ShowOpenError(controls_.window, "Could not open " + MessageText(open));
  }
}

}  // namespace colvane
