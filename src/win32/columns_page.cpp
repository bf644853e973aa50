// The list view is LVS_OWNERDATA: it holds no rows, only their number, and
// asks for the text of each cell it draws (LVN_GETDISPINFO).
#include "win32/columns_page.h"

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "platform/path_text.h"
#include "win32/run_display.h"

namespace colvane {
namespace {

// Room for the widest field most rows have; the user can widen a column.
constexpr int kColumnWidthChars = 14;

void PutOnClipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* at = GlobalLock(memory)) {
      std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(at));
      GlobalUnlock(memory);
      if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

}  // namespace

ColumnsPage::ColumnsPage(ColumnsPageControls controls) : controls_(controls) {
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

void ColumnsPage::Clear(const Path& folder) {
  folder_ = folder;
  grid_.Clear();
  rows_added_ = true;
}

void ColumnsPage::AddCsvRows(std::string_view csv) {
  grid_.AddRows(csv);
  rows_added_ = true;
}

void ColumnsPage::ShowNewRows() {
  if (!rows_added_) return;
  rows_added_ = false;
  // The rows on the screen stay where they are; new ones join below or among them.
  ListView_SetItemCountEx(controls_.grid, static_cast<int>(grid_.ShownCount()),
                          LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
  InvalidateRect(controls_.grid, nullptr, FALSE);
  ShowCount();
}

void ColumnsPage::ShowCount() {
  SetWindowTextW(controls_.count_line, WideFromUtf8(grid_.CountLine()).c_str());
}

bool ColumnsPage::Notify(const NMHDR& header, LRESULT& result) {
  if (header.hwndFrom != controls_.grid) return false;
  result = 0;
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(header)).item;
      if ((item.mask & LVIF_TEXT) == 0 || item.cchTextMax <= 0) return true;
      const auto row = static_cast<std::size_t>(item.iItem);
      const auto column = static_cast<std::size_t>(item.iSubItem);
      cell_ = row < grid_.ShownCount() && column < grid_.ColumnCount()
                  ? WideFromUtf8(grid_.Field(row, column))
                  : std::wstring();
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
      sort_column_ = column;
      grid_.SortBy(static_cast<std::size_t>(column), descending_);
      ShowSortArrows();
      InvalidateRect(controls_.grid, nullptr, FALSE);
      return true;
    }
    case LVN_KEYDOWN: {
      const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(header);
      if (key.wVKey == 'C' && GetKeyState(VK_CONTROL) < 0) CopySelection();
      if (key.wVKey == 'A' && GetKeyState(VK_CONTROL) < 0) {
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
    Header_GetItem(header, column, &item);
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (column == sort_column_) item.fmt |= descending_ ? HDF_SORTDOWN : HDF_SORTUP;
    Header_SetItem(header, column, &item);
  }
}

void ColumnsPage::FilterChanged() {
  const int length = GetWindowTextLengthW(controls_.filter);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(controls_.filter, text.data(), length + 1)));
  grid_.SetFilter(Utf8Text(text));
  // The selection named rows of the old filter.
  ListView_SetItemState(controls_.grid, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  rows_added_ = false;
  ListView_SetItemCountEx(controls_.grid, static_cast<int>(grid_.ShownCount()), 0);
  ShowCount();
}

void ColumnsPage::CopySelection() {
  std::vector<std::size_t> rows;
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
  dialog.lpstrFilter = L"CSV files (*.csv)\0*.csv\0All files\0*.*\0";
  dialog.lpstrFile = name;
  dialog.nMaxFile = static_cast<DWORD>(std::size(name));
  dialog.lpstrDefExt = L"csv";
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
  if (!GetSaveFileNameW(&dialog)) return;  // cancelled
  const std::string csv = grid_.CsvText();
  std::ofstream out(Path(name), std::ios::binary);
  out.write(csv.data(), static_cast<std::streamsize>(csv.size()));
  out.close();
  if (!out) {
    const std::wstring message = std::wstring(L"Could not write ") + name;
    MessageBoxW(controls_.window, message.c_str(), kApplicationTitle, MB_OK | MB_ICONSTOP);
  }
}

void ColumnsPage::OpenRow(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= grid_.ShownCount()) return;
  const Path source = folder_ / Path(WideFromUtf8(grid_.FileOf(static_cast<std::size_t>(row))));
  const auto opened = reinterpret_cast<INT_PTR>(
      ShellExecuteW(controls_.window, nullptr, source.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (opened <= 32) {
    const std::wstring message = L"Could not open " + source.native();
    MessageBoxW(controls_.window, message.c_str(), kApplicationTitle, MB_OK | MB_ICONSTOP);
  }
}

}  // namespace colvane
