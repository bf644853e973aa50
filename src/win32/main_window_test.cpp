// The window's own code driven in this process, through its window procedure
// and the notifications its controls send it: what it shows at its smallest
// at four scales, its grid sorted and growing with it, a grid row opened.
// Needs a display, as window_driver_test.cpp does; built into the same program.
#include "win32/main_window.h"

#include <commctrl.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/disk_file_services.h"
#include "platform/path_text.h"
#include "present/window_layout.h"
#include "testing/shared_data.h"
#include "testing/test_folder.h"
#include "win32/window_test_support.h"

namespace colvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Takes this thread's messages, as the program's loop does, until `done`.
bool PumpUntil(const std::function<bool()>& done, Clock::duration patience = 120s) {
  const auto deadline = Clock::now() + patience;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // A closed window's quit is for the program's loop, not for the tests.
      if (message.message == WM_QUIT) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
    if (Clock::now() > deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Answers every message box of this process with OK as it shows, and keeps
// what each said: the window's thread waits in the box meanwhile.
class BoxAnswerer {
 public:
  BoxAnswerer() : thread_([this] { Watch(); }) {}
  ~BoxAnswerer() {
    stop_ = true;
    thread_.join();
  }
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

  std::vector<std::wstring> Texts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
  }

 private:
  void Watch() {
    while (!stop_) {
      HWND box = nullptr;
      EnumWindows(
          [](HWND window, LPARAM found) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
                ClassOf(window) != L"#32770") {
              return TRUE;
            }
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&box));
      if (box) {
        std::wstring said;
        EnumChildWindows(
            box,
            [](HWND child, LPARAM text) -> BOOL {
              if (ClassOf(child) == L"Static")
                *reinterpret_cast<std::wstring*>(text) += WindowText(child);
              return TRUE;
            },
            reinterpret_cast<LPARAM>(&said));
        {
          std::lock_guard<std::mutex> lock(mutex_);
          texts_.push_back(said);
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        while (IsWindow(box) && !stop_) std::this_thread::sleep_for(10ms);
      }
      std::this_thread::sleep_for(20ms);
    }
  }

  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::wstring> texts_;
  std::thread thread_;
};

// The window as the program makes it, on this thread, with the files its grid
// opens noted instead of shown.
class WindowUnderTest {
 public:
  WindowUnderTest()
      : window_(GetModuleHandleW(nullptr), files_, [this](HWND, const Path& file) {
          opened_.push_back(file);
          return true;
        }) {
    // As the program's wWinMain does first.
    static const bool controls_made = [] {
      INITCOMMONCONTROLSEX controls{sizeof(controls),
                                    ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
      return InitCommonControlsEx(&controls) != FALSE;
    }();
    if (!controls_made || !window_.Create()) return;
    window_.Load();
    PumpUntil([] { return false; }, 200ms);
  }
  ~WindowUnderTest() {
    if (window_.handle()) SendMessageW(window_.handle(), WM_CLOSE, 0, 0);
    PumpUntil([] { return false; }, 100ms);
  }
  WindowUnderTest(const WindowUnderTest&) = delete;
  WindowUnderTest& operator=(const WindowUnderTest&) = delete;

  HWND handle() const { return window_.handle(); }
  HWND Control(int id) const { return GetDlgItem(handle(), id); }
  const std::vector<Path>& opened() const { return opened_; }

  // Restored, the window is at its smallest.
  void Restore() {
    ShowWindow(handle(), SW_RESTORE);
    PumpUntil([] { return false; }, 200ms);
  }

  // A run on `folder` as Start starts it; true once it has ended and its
  // message box has been answered.
  bool Run(const std::filesystem::path& folder, BoxAnswerer& answerer) {
    const std::size_t boxes = answerer.Texts().size();
    SetWindowTextW(Control(kFolderBox), folder.wstring().c_str());
    SendMessageW(handle(), WM_COMMAND, MAKEWPARAM(kStartButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Control(kStartButton)));
    return PumpUntil(
        [&] { return answerer.Texts().size() > boxes && IsWindowEnabled(Control(kStartButton)); });
  }

  void Tick(int id) { CheckDlgButton(handle(), id, BST_CHECKED); }

  // The tab chosen as a click chooses it: the tabs tell the window.
  void ShowPage(int page) {
    const HWND tabs = Control(kResultTabs);
    TabCtrl_SetCurSel(tabs, page);
    Notify(tabs, kResultTabs, TCN_SELCHANGE);
  }
  LRESULT Notify(HWND from, int id, UINT code) {
    NMHDR header{from, static_cast<UINT_PTR>(id), code};
    return SendMessageW(handle(), WM_NOTIFY, static_cast<WPARAM>(id),
                        reinterpret_cast<LPARAM>(&header));
  }
  // The list view's own notifications of a header click and of a row's
  // double-click or Enter, as it sends them to its parent.
  void ClickHeader(int column) {
    NMLISTVIEW click{};
    click.hdr = {Control(kColumnsGrid), static_cast<UINT_PTR>(kColumnsGrid), LVN_COLUMNCLICK};
    click.iItem = -1;
    click.iSubItem = column;
    SendMessageW(handle(), WM_NOTIFY, kColumnsGrid, reinterpret_cast<LPARAM>(&click));
  }
  void ActivateRow(int row) {
    NMITEMACTIVATE activate{};
    activate.hdr = {Control(kColumnsGrid), static_cast<UINT_PTR>(kColumnsGrid), LVN_ITEMACTIVATE};
    activate.iItem = row;
    SendMessageW(handle(), WM_NOTIFY, kColumnsGrid, reinterpret_cast<LPARAM>(&activate));
  }

  // What the list view shows, asked of it as a screen reader would.
  int Rows() const { return ListView_GetItemCount(Control(kColumnsGrid)); }
  std::wstring Cell(int row, int column) const {
    wchar_t text[1024] = {};
    ListView_GetItemText(Control(kColumnsGrid), row, column, text, 1024);
    return text;
  }
  std::vector<std::wstring> ColumnOf(int column) const {
    std::vector<std::wstring> cells;
    for (int row = 0; row < Rows(); ++row) cells.push_back(Cell(row, column));
    return cells;
  }
  // The grid's column of that caption; -1 when there is none.
  int ColumnCalled(const std::wstring& caption) const {
    const HWND header = ListView_GetHeader(Control(kColumnsGrid));
    for (int column = 0; column < Header_GetItemCount(header); ++column) {
      wchar_t text[64] = {};
      HDITEMW item{};
      item.mask = HDI_TEXT;
      item.pszText = text;
      item.cchTextMax = 64;
      Header_GetItem(header, column, &item);
      if (caption == text) return column;
    }
    return -1;
  }
  int SortArrow(int column) const {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Header_GetItem(ListView_GetHeader(Control(kColumnsGrid)), column, &item);
    return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
  }

  // Where the control stands in the window's client area.
  RECT PlaceOf(int id) const {
    RECT place{};
    GetWindowRect(Control(id), &place);
    MapWindowPoints(nullptr, handle(), reinterpret_cast<POINT*>(&place), 2);
    return place;
  }

 private:
  DiskFileServices files_;
  std::vector<Path> opened_;
  MainWindow window_;
};

// The identifiers of every control of the window, the grid after the others.
std::vector<int> ControlIds() {
  std::vector<int> ids;
  for (const WindowControl& control : kWindowControls) ids.push_back(control.id);
  ids.push_back(kColumnsGrid);
  return ids;
}

std::string Name(int id) { return "control " + std::to_string(id); }

// Whether the text of each shown control fits it in the control's own font,
// and no control overlaps another or passes the client area's edge.
void ExpectNothingCut(const WindowUnderTest& window, int dpi) {
  RECT client{};
  GetClientRect(window.handle(), &client);
  std::vector<std::pair<int, RECT>> shown;
  for (int id : ControlIds()) {
    const HWND control = window.Control(id);
    if (!IsWindowVisible(control)) continue;
    const RECT place = window.PlaceOf(id);
    shown.push_back({id, place});
    EXPECT_TRUE(place.left >= 0 && place.top >= 0 && place.right <= client.right &&
                place.bottom <= client.bottom)
        << Name(id) << " passes the window's edge at " << dpi << " DPI";

    const std::wstring text = WindowText(control);
    const WindowControlKind kind =
        id == kColumnsGrid ? WindowControlKind::Grid : kWindowControls[WindowControlIndex(id)].kind;
    if (text.empty() || (kind != WindowControlKind::Label && kind != WindowControlKind::Button &&
                         kind != WindowControlKind::CheckBox)) {
      continue;
    }
    RECT inside{};
    GetClientRect(control, &inside);
    const HDC dc = GetDC(control);
    const HGDIOBJ old_font =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    int room = inside.right;
    int height = metrics.tmHeight;
    if (kind == WindowControlKind::Label &&
        (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_LEFT) {
      // A label that wraps: its lines, broken between words, each within its width.
      RECT lines{0, 0, inside.right, 0};
      DrawTextW(dc, text.c_str(), -1, &lines, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      extent.cx = lines.right;
      height = lines.bottom;
    } else if (kind == WindowControlKind::CheckBox) {
      // The box and a gap stand before the text.
      room -= GetSystemMetricsForDpi(SM_CXMENUCHECK, static_cast<UINT>(dpi)) +
              GetSystemMetricsForDpi(SM_CXEDGE, static_cast<UINT>(dpi));
    } else if (kind == WindowControlKind::Button) {
      // The button's frame on either side.
      room -= 4 * GetSystemMetricsForDpi(SM_CXEDGE, static_cast<UINT>(dpi));
    }
    SelectObject(dc, old_font);
    ReleaseDC(control, dc);
    EXPECT_LE(extent.cx, room) << Name(id) << " \"" << Utf8Text(text) << "\" is cut at " << dpi
                               << " DPI";
    EXPECT_LE(height, inside.bottom)
        << Name(id) << " \"" << Utf8Text(text) << "\" is cut at the bottom at " << dpi << " DPI";
  }
  for (std::size_t a = 0; a < shown.size(); ++a) {
    for (std::size_t b = a + 1; b < shown.size(); ++b) {
      // The pages stand on the tabs.
      if (shown[a].first == kResultTabs || shown[b].first == kResultTabs) continue;
      RECT both{};
      EXPECT_FALSE(IntersectRect(&both, &shown[a].second, &shown[b].second))
          << Name(shown[a].first) << " overlaps " << Name(shown[b].first) << " at " << dpi
          << " DPI";
    }
  }
}

// At the scale the system has (the four scales below set it), on both pages.
TEST(WindowAtScale, NothingIsCutAtTheSmallestSize) {
  WindowUnderTest window;
  ASSERT_NE(window.handle(), nullptr);
  const int dpi = static_cast<int>(GetDpiForWindow(window.handle()));
  if (const char* wanted = std::getenv("COLVANE_SCALE_DPI")) {
    ASSERT_EQ(dpi, std::atoi(wanted)) << "the system's scale did not take";
  }
  window.Restore();
  RECT client{};
  GetClientRect(window.handle(), &client);
  EXPECT_GE(client.right, PixelsFromTwips(kDesignClientWidthTwips, dpi));
  EXPECT_GE(client.bottom, PixelsFromTwips(kDesignClientHeightTwips, dpi));
  ExpectNothingCut(window, dpi);
  window.ShowPage(1);
  ASSERT_TRUE(IsWindowVisible(window.Control(kColumnsGrid)));
  ExpectNothingCut(window, dpi);
}

// The scale is the system's, which a program takes when it starts: each is
// set in turn and the test above run in a program of its own.
// The system's scale, as LogPixels sets it, for as long as it lives; then
// as it was, so that a failure leaves the tests after it at their own.
class SystemScale {
 public:
  SystemScale() {
    DWORD size = sizeof(before_);
    had_value_ = RegGetValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr,
                              &before_, &size) == ERROR_SUCCESS;
  }
  ~SystemScale() {
    SetEnvironmentVariableW(L"COLVANE_SCALE_DPI", nullptr);
    if (had_value_) {
      RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &before_, sizeof(before_));
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels");
    }
  }
  SystemScale(const SystemScale&) = delete;
  SystemScale& operator=(const SystemScale&) = delete;

  // For the programs started from now on; they are told which to expect.
  bool Set(DWORD dpi) {
    SetEnvironmentVariableW(L"COLVANE_SCALE_DPI", std::to_wstring(dpi).c_str());
    return RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &dpi, sizeof(dpi)) ==
           ERROR_SUCCESS;
  }

 private:
  static constexpr const wchar_t* kKey = L"Control Panel\\Desktop";
  DWORD before_ = 0;
  bool had_value_ = false;
};

TEST(WindowAtScale, NothingIsCutAtFourScales) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  SystemScale scale;
  for (DWORD dpi : {96, 120, 144, 192}) {
    ASSERT_TRUE(scale.Set(dpi));
    const DWORD status =
        RunAndWait(self, L"--gtest_filter=WindowAtScale.NothingIsCutAtTheSmallestSize");
    EXPECT_EQ(status, 0u) << "something is cut at " << dpi << " DPI (its test's output above)";
  }
}

// The names of the examples' nine columns in the run's order, and sorted by
// their type: each type's columns keep the run's order, descending too.
const std::vector<std::wstring> kRunOrder = {L"cust_code",  L"company_name", L"dept_id",
                                             L"dept_name",  L"dept_head_id", L"emp_id",
                                             L"first_name", L"last_name",    L"salary"};
const std::vector<std::wstring> kByType = {L"cust_code", L"dept_name",    L"first_name",
                                           L"last_name", L"company_name", L"salary",
                                           L"dept_id",   L"dept_head_id", L"emp_id"};
const std::vector<std::wstring> kByTypeDescending = {L"dept_id",    L"dept_head_id", L"emp_id",
                                                     L"salary",     L"company_name", L"dept_name",
                                                     L"first_name", L"last_name",    L"cust_code"};

TEST(WindowGrid, AHeaderSortsTheRowsAndAgainDescendingKeepingTheOrderOfEqualOnes) {
  TestFolder folder;
  CopyExamples(folder.path());
  BoxAnswerer answerer;
  WindowUnderTest window;
  ASSERT_NE(window.handle(), nullptr);
  ASSERT_TRUE(window.Run(folder.path(), answerer));
  window.ShowPage(1);
  const int name = window.ColumnCalled(L"name");
  const int type = window.ColumnCalled(L"type");
  ASSERT_GE(name, 0);
  ASSERT_GE(type, 0);
  ASSERT_EQ(window.ColumnOf(name), kRunOrder);

  window.ClickHeader(type);
  EXPECT_EQ(window.ColumnOf(name), kByType);
  EXPECT_EQ(window.SortArrow(type), HDF_SORTUP);
  window.ClickHeader(type);
  EXPECT_EQ(window.ColumnOf(name), kByTypeDescending);
  EXPECT_EQ(window.SortArrow(type), HDF_SORTDOWN);
  // Another header starts ascending, and the first loses its arrow.
  window.ClickHeader(name);
  std::vector<std::wstring> by_name = kRunOrder;
  std::sort(by_name.begin(), by_name.end());
  EXPECT_EQ(window.ColumnOf(name), by_name);
  EXPECT_EQ(window.SortArrow(name), HDF_SORTUP);
  EXPECT_EQ(window.SortArrow(type), 0);
}

TEST(WindowGrid, TheBoxesAndTheGridTakeTheRoomOfALargerWindow) {
  WindowUnderTest window;
  ASSERT_NE(window.handle(), nullptr);
  window.Restore();
  RECT frame{};
  GetWindowRect(window.handle(), &frame);
  RECT client{};
  GetClientRect(window.handle(), &client);
  const int ids[] = {kFileLinesBox, kColumnBlocksBox, kColumnsGrid, kCloseButton, kStartButton};
  std::vector<RECT> before;
  for (int id : ids) before.push_back(window.PlaceOf(id));

  // From the screen's corner, so that the larger window still fits the screen.
  const int wider = 201;
  const int taller = 150;
  MoveWindow(window.handle(), 0, 0, frame.right - frame.left + wider,
             frame.bottom - frame.top + taller, TRUE);
  PumpUntil([] { return false; }, 200ms);
  RECT grown{};
  GetClientRect(window.handle(), &grown);
  ASSERT_EQ(grown.right - client.right, wider) << "the window was not made larger";
  ASSERT_EQ(grown.bottom - client.bottom, taller);
  std::vector<RECT> after;
  for (int id : ids) after.push_back(window.PlaceOf(id));
  const auto width = [](const RECT& r) { return r.right - r.left; };
  const auto height = [](const RECT& r) { return r.bottom - r.top; };

  // The two boxes share the extra width and both take the extra height; the
  // grid stands where the right box does.
  const int left_gain = width(after[0]) - width(before[0]);
  const int right_gain = width(after[1]) - width(before[1]);
  EXPECT_EQ(left_gain + right_gain, wider);
  EXPECT_LE(std::abs(left_gain - right_gain), 1);
  EXPECT_EQ(after[1].left - before[1].left, left_gain);
  for (std::size_t box : {0U, 1U, 2U}) EXPECT_EQ(height(after[box]) - height(before[box]), taller);
  EXPECT_EQ(width(after[2]) - width(before[2]), right_gain);
  // Close keeps to the bottom right corner, Start to the top right.
  EXPECT_EQ(after[3].left - before[3].left, wider);
  EXPECT_EQ(after[3].top - before[3].top, taller);
  EXPECT_EQ(after[4].left - before[4].left, wider);
  EXPECT_EQ(after[4].top, before[4].top);
}

// A row of a library's DataWindow opens its export, written into a temporary
// folder: the bytes colvane-cli --export-sources writes for that entry.
TEST(WindowGrid, ARowOpensItsExportOrForALibraryEntryItsExportInATemporaryFolder) {
  const std::filesystem::path library = SharedData("libraries") / "ansi" / "accounting.pbl";
  if (!std::filesystem::is_regular_file(library)) GTEST_SKIP() << NoSharedData(library);
  TestFolder folder;
  CopyExamples(folder.path());
  std::filesystem::copy_file(library, folder.path() / "accounting.pbl");
  TestFolder exported;
  ASSERT_EQ(RunAndWait(ProgramPath("COLVANE_CLI_EXE", COLVANE_CLI_PATH),
                       L"--export-sources \"" + exported.path().wstring() + L"\" \"" +
                           library.wstring() + L"\""),
            0u);

  BoxAnswerer answerer;
  WindowUnderTest window;
  ASSERT_NE(window.handle(), nullptr);
  window.Tick(kLibrariesCheck);
  ASSERT_TRUE(window.Run(folder.path(), answerer));
  window.ShowPage(1);
  int entry_row = -1;
  int file_row = -1;
  for (int row = 0; row < window.Rows(); ++row) {
    const std::wstring file = window.Cell(row, 0);
    if (entry_row < 0 && file.rfind(L"accounting.pbl/", 0) == 0) entry_row = row;
    if (file_row < 0 && file == L"d_department.srd") file_row = row;
  }
  ASSERT_GE(entry_row, 0) << "no row of the library";
  ASSERT_GE(file_row, 0);

  window.ActivateRow(file_row);
  ASSERT_EQ(window.opened().size(), 1u);
  EXPECT_EQ(window.opened()[0], folder.path() / "d_department.srd");

  const std::wstring entry = window.Cell(entry_row, 0).substr(sizeof("accounting.pbl/") - 1);
  window.ActivateRow(entry_row);
  ASSERT_EQ(window.opened().size(), 2u);
  const Path& opened = window.opened()[1];
  EXPECT_EQ(opened.filename().wstring(), entry);
  EXPECT_NE(opened.parent_path(), folder.path()) << "written into the run's folder";
  const std::string bytes = ReadFile(opened);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes, ReadFile(exported.path() / "accounting.pbl.src" / entry));
  EXPECT_TRUE(answerer.Texts().size() == 1) << "a message box besides the run's";
}

// What the shell hands a window when things are dropped on it: the names, each
// ended by a NUL, and one more NUL after the last.
HDROP DropOf(const std::vector<std::wstring>& names) {
  std::wstring list;
  for (const std::wstring& name : names) list += name + L'\0';
  list += L'\0';
  const std::size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
  const HGLOBAL memory = GlobalAlloc(GHND, bytes);
  if (!memory) return nullptr;
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::copy(list.begin(), list.end(), reinterpret_cast<wchar_t*>(drop + 1));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

// A dropped folder, solution or project names the run, as typed in the box;
// any other file, or several things at once, leave the box as it was.
TEST(WindowDrop, AFolderASolutionOrAProjectDroppedGoesInTheFolderBox) {
  TestFolder folder;
  std::ofstream(folder.path() / "All.pbsln") << "<Solution/>";
  std::ofstream(folder.path() / "app.pbproj") << "<Project/>";
  std::ofstream(folder.path() / "d_x.srd") << "release 12;";
  WindowUnderTest window;
  ASSERT_NE(window.handle(), nullptr);
  const struct {
    std::vector<std::wstring> dropped;
    std::wstring box;
  } cases[] = {
      {{folder.path().wstring()}, folder.path().wstring()},
      {{(folder.path() / "All.pbsln").wstring()}, (folder.path() / "All.pbsln").wstring()},
      {{(folder.path() / "app.pbproj").wstring()}, (folder.path() / "app.pbproj").wstring()},
      {{(folder.path() / "d_x.srd").wstring()}, L"before"},
      {{folder.path().wstring(), (folder.path() / "All.pbsln").wstring()}, L"before"},
  };
  int number = 0;
  for (const auto& one : cases) {
    ++number;
    SetWindowTextW(window.Control(kFolderBox), L"before");
    const HDROP drop = DropOf(one.dropped);
    ASSERT_NE(drop, nullptr);
    SendMessageW(window.handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    EXPECT_TRUE(WindowText(window.Control(kFolderBox)) == one.box) << "drop " << number;
  }
}

}  // namespace
}  // namespace colvane
