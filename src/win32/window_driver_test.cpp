// colvane.exe driven from outside, as a user drives it: the window found by
// its caption, text typed into the folder box and Enter pressed by posted
// messages, the message boxes read and answered. Needs a display (Wine on
// Xvfb in scripts/test.d/55-windows-window). With --show FOLDER SECONDS it
// runs no test: it leaves the window restored after a run on FOLDER, its
// "Columns" grid shown, for SECONDS and prints where it stands, for
// scripts/screenshot.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/path_text.h"
#include "present/window_layout.h"
#include "testing/shared_data.h"
#include "testing/test_folder.h"
#include "win32/window_test_support.h"

namespace colvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = 60s;
constexpr const wchar_t* kCaption = L"Colvane v2.4";
// Files in the folder of the long runs when the tests make it: enough that a
// run under Wine lasts seconds, so that input sent after its start arrives
// before its end.
constexpr int kLongRunFiles = 20000;

bool WaitFor(const std::function<bool()>& done, Clock::duration patience = kPatience) {
  const auto deadline = Clock::now() + patience;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::wstring TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 10000, &length)) {
    return L"<no answer>";
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 10000, &copied);
  text.resize(copied);
  return text;
}

std::vector<HWND> TopWindowsOf(DWORD process) {
  struct Search {
    DWORD process;
    std::vector<HWND> found;
  } search{process, {}};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& search = *reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == search.process && IsWindowVisible(window)) search.found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> ChildrenOf(HWND window) {
  std::vector<HWND> found;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// What a message box says and which icon it shows.
struct MessageBoxSeen {
  HWND window = nullptr;
  std::wstring text;
  HICON icon = nullptr;
};

MessageBoxSeen ReadBox(HWND box) {
  MessageBoxSeen seen{box, {}, nullptr};
  for (HWND child : ChildrenOf(box)) {
    if (ClassOf(child) != L"Static") continue;
    DWORD_PTR icon = 0;
    SendMessageTimeoutW(child, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 5000, &icon);
    if (icon) seen.icon = reinterpret_cast<HICON>(icon);
    const std::wstring text = TextOf(child);
    if (!text.empty()) seen.text += (seen.text.empty() ? L"" : L"\n") + text;
  }
  return seen;
}

std::string Narrow(const std::wstring& wide) {
  std::string text;
  for (wchar_t c : wide) text += c < 128 ? static_cast<char>(c) : '?';
  return text;
}

// A report without the lines that hold times, which differ from run to run.
std::string WithoutTimes(const std::string& report) {
  std::istringstream lines(report);
  std::string kept, line;
  while (std::getline(lines, line)) {
    if (line.rfind("Start Time: ", 0) == 0 || line.rfind("End Time: ", 0) == 0 ||
        line.rfind("Total Seconds: ", 0) == 0) {
      continue;
    }
    kept += line + '\n';
  }
  return kept;
}

std::size_t CountOf(const std::wstring& text, const std::wstring& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// One colvane.exe, started for a test and ended with it.
class WindowProgram {
 public:
  // `arguments` follow the program's name on its command line as they are;
  // the window is waited for unless they make it answer without one.
  explicit WindowProgram(const std::wstring& arguments = L"", bool window_wanted = true) {
    const std::filesystem::path program = ProgramPath("COLVANE_WINDOW_EXE", COLVANE_WINDOW_PATH);
    std::wstring command = L"\"" + program.wstring() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process_)) {
      ADD_FAILURE() << "cannot start " << program.string();
      return;
    }
    WaitForInputIdle(process_.hProcess, 30000);
    if (!window_wanted) return;
    WaitFor([this] {
      for (HWND top : TopWindowsOf(process_.dwProcessId)) {
        if (TextOf(top) == kCaption) window_ = top;
      }
      return window_ != nullptr;
    });
  }
  ~WindowProgram() {
    if (!process_.hProcess) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      for (HWND top : TopWindowsOf(process_.dwProcessId)) {
        if (ClassOf(top) == L"#32770") PostMessageW(top, WM_COMMAND, IDOK, 0);
      }
      if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
      if (WaitForSingleObject(process_.hProcess, 20000) == WAIT_TIMEOUT) {
        TerminateProcess(process_.hProcess, 1);
      }
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  WindowProgram(const WindowProgram&) = delete;
  WindowProgram& operator=(const WindowProgram&) = delete;

  HWND window() const { return window_; }
  HWND Control(int id) const { return GetDlgItem(window_, id); }
  // The text of a cell of the grid, read through memory of the program's own
  // (a list view's item text is asked for with a pointer).
  std::wstring GridCell(int row, int column) {
    constexpr std::size_t kRoom = 4096;
    if (!remote_) {
      remote_ =
          VirtualAllocEx(process_.hProcess, nullptr, sizeof(LVITEMW) + kRoom * sizeof(wchar_t),
                         MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    if (!remote_) return L"<no memory>";
    auto* remote_text = reinterpret_cast<wchar_t*>(static_cast<char*>(remote_) + sizeof(LVITEMW));
    LVITEMW item{};
    item.iSubItem = column;
    item.cchTextMax = static_cast<int>(kRoom);
    item.pszText = remote_text;
    WriteProcessMemory(process_.hProcess, remote_, &item, sizeof(item), nullptr);
    DWORD_PTR length = 0;
    SendMessageTimeoutW(Control(kColumnsGrid), LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(remote_), SMTO_ABORTIFHUNG, 5000, &length);
    std::wstring text(length, L'\0');
    ReadProcessMemory(process_.hProcess, remote_text, text.data(), length * sizeof(wchar_t),
                      nullptr);
    return text;
  }
  void SelectAllGridRows() {
    GridCell(0, 0);  // makes the memory
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    WriteProcessMemory(process_.hProcess, remote_, &item, sizeof(item), nullptr);
    SendMessageTimeoutW(Control(kColumnsGrid), LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(remote_), SMTO_ABORTIFHUNG, 5000, nullptr);
  }
  int GridRows() const {
    DWORD_PTR count = 0;
    SendMessageTimeoutW(Control(kColumnsGrid), LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000,
                        &count);
    return static_cast<int>(count);
  }
  // Ctrl+C pressed in the grid: the Ctrl key held in the program's input
  // state, which this thread shares while it is attached to the window's.
  void CopyFromGrid() const {
    const DWORD own = GetCurrentThreadId();
    AttachThreadInput(own, process_.dwThreadId, TRUE);
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageTimeoutW(Control(kColumnsGrid), WM_KEYDOWN, 'C', 1, SMTO_ABORTIFHUNG, 5000, nullptr);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    AttachThreadInput(own, process_.dwThreadId, FALSE);
  }
  // Shows the "Columns" page, as the Right key on the focused tabs does.
  void ShowColumnsPage() const {
    PressKey(Control(kResultTabs), VK_RIGHT);
    WaitFor([this] { return IsWindowVisible(Control(kColumnsGrid)) != FALSE; }, 10s);
  }

  // Where the control stands in the window's client area.
  RECT PlaceOf(int id) const {
    RECT place{};
    GetWindowRect(Control(id), &place);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
    return place;
  }
  std::wstring Text(int id) const { return TextOf(Control(id)); }
  bool Ticked(int id) const {
    DWORD_PTR state = 0;
    SendMessageTimeoutW(Control(id), BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
    return state == BST_CHECKED;
  }
  HWND Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(process_.dwThreadId, &info);
    return info.hwndFocus;
  }

  // Types the folder into the emptied folder box, one character at a time, and presses Enter.
  void TypeFolderAndEnter(const std::wstring& folder) const {
    const HWND box = Control(kFolderBox);
    SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""), SMTO_ABORTIFHUNG, 5000,
                        nullptr);
    for (wchar_t c : folder) PostMessageW(box, WM_CHAR, c, 1);
    PressKey(box, VK_RETURN);
  }
  static void PressKey(HWND control, WPARAM key) {
    const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    PostMessageW(control, WM_KEYDOWN, key, 1 | (scan << 16));
    PostMessageW(control, WM_KEYUP, key, 1 | (scan << 16) | (3u << 30));
  }
  static void Click(HWND control) {
    RECT place{};
    GetClientRect(control, &place);
    const LPARAM middle = MAKELPARAM(place.right / 2, place.bottom / 2);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    PostMessageW(control, WM_LBUTTONUP, 0, middle);
  }

  // The program's message box (or other dialog) of that title, once it
  // shows; nothing within `patience`.
  MessageBoxSeen WaitForBox(const std::wstring& title, Clock::duration patience = kPatience) const {
    HWND found = nullptr;
    WaitFor(
        [&] {
          for (HWND top : TopWindowsOf(process_.dwProcessId)) {
            if (ClassOf(top) == L"#32770" && TextOf(top) == title) found = top;
          }
          return found != nullptr;
        },
        patience);
    return found ? ReadBox(found) : MessageBoxSeen{};
  }
  // Closes the box and waits for the run to end, when Start is pressed again.
  bool Answer(const MessageBoxSeen& box) const {
    PostMessageW(box.window, WM_COMMAND, IDOK, 0);
    return WaitFor([this] { return IsWindowEnabled(Control(kStartButton)) != FALSE; });
  }

  // True once the program has ended, with its exit status.
  bool Ended(Clock::duration patience, DWORD& status) const {
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(patience).count();
    if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(wait)) != WAIT_OBJECT_0) {
      return false;
    }
    GetExitCodeProcess(process_.hProcess, &status);
    return true;
  }

 private:
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
  void* remote_ = nullptr;
};

// The clipboard's text; empty when it holds none.
std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// ex_cols.csv's lines without the byte-order mark, as tab-separated text;
// none of the fields of the folder below holds a comma, quote or tab.
std::wstring TabSeparated(const std::string& csv) {
  std::string text = csv.substr(csv.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0);
  std::replace(text.begin(), text.end(), ',', '\t');
  return WideFromUtf8(text);
}

// The folder of the long runs: COLVANE_LONG_RUN_FOLDER when the caller made
// one (Wine creates files in a large folder slowly), otherwise made here once.
const std::filesystem::path& LongRunFolder() {
  static const TestFolder made_here;
  static const std::filesystem::path folder = [] {
    const char* given = std::getenv("COLVANE_LONG_RUN_FOLDER");
    if (given && *given) return std::filesystem::absolute(given);
    const std::string source =
        ReadFile(std::filesystem::path(COLVANE_EXAMPLES_DIR) / "d_department.srd");
    for (int file = 0; file < kLongRunFiles; ++file) {
      made_here.Write("d_" + std::to_string(100000 + file) + ".srd", source);
    }
    return made_here.path();
  }();
  return folder;
}

long long SourceCount(const std::filesystem::path& folder) {
  long long count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".srd") ++count;
  }
  return count;
}

long long Number(const std::wstring& text) {
  try {
    return std::stoll(text);
  } catch (const std::exception&) {
    return -1;
  }
}

// The resources as Explorer and the loader read them from the file.
TEST(WindowProgramFile, HoldsTheIconSizesTheVersionAndTheManifest) {
  const std::filesystem::path program = ProgramPath("COLVANE_WINDOW_EXE", COLVANE_WINDOW_PATH);
  const HMODULE file = LoadLibraryExW(program.c_str(), nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(file, nullptr);
  const auto resource = [file](LPCWSTR type) -> std::string {
    const HRSRC found = FindResourceW(file, MAKEINTRESOURCEW(1), type);
    if (!found) return {};
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(file, found)));
    return std::string(bytes, SizeofResource(file, found));
  };
  // The icon group: a header whose third word counts the images.
  const std::string icons = resource(RT_GROUP_ICON);
  ASSERT_GE(icons.size(), 6u);
  EXPECT_EQ(static_cast<unsigned char>(icons[4]), 6u) << "16, 32, 48, 64, 128 and 256 pixels";
  const std::string manifest = resource(RT_MANIFEST);
  EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
            std::string::npos);
  EXPECT_NE(manifest.find(">PerMonitorV2"), std::string::npos);
  EXPECT_NE(manifest.find("<longPathAware"), std::string::npos);
  // The reports are written in the system's ANSI code page, which this would change.
  EXPECT_EQ(manifest.find("activeCodePage"), std::string::npos);
  FreeLibrary(file);

  const DWORD size = GetFileVersionInfoSizeW(program.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<char> version(size);
  ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, version.data()));
  const auto value = [&version](const wchar_t* name) -> std::wstring {
    wchar_t* text = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(version.data(), path.c_str(), reinterpret_cast<void**>(&text), &length)) {
      return {};
    }
    return std::wstring(text, length > 0 ? length - 1 : 0);
  };
  EXPECT_EQ(value(L"ProductName"), L"Colvane");
  EXPECT_EQ(value(L"ProductVersion"), L"2.4.0");
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(version.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(4, 2));
}

// A folder given to the program (as a folder dropped on its icon is) goes
// into the folder box; --help, --version and bad usage answer in a message box.
TEST(WindowCommandLine, AFolderFillsTheBoxAndOptionsAnswerInAMessageBox) {
  TestFolder parent;
  const std::wstring folder = (parent.path() / L"caf\u00e9 \u6e2c\u8a66").wstring();
  {
    WindowProgram program(L"\"" + folder + L"\"");
    ASSERT_NE(program.window(), nullptr);
    EXPECT_EQ(program.Text(kFolderBox), folder);
    EXPECT_EQ(program.Focus(), program.Control(kFolderBox));
    EXPECT_EQ(program.WaitForBox(L"Colvane", 1s).window, nullptr) << "the run waits for Start";
  }
  struct Case {
    std::wstring arguments;
    std::wstring part;  // of the box's text
    DWORD status;
  };
  const Case cases[] = {
      {L"--version", L"colvane v2.4", 0},
      {L"--help", L"Usage: colvane.exe [OPTIONS] [FOLDER]", 0},
      {L"--start", L"--start", 2},
  };
  for (const Case& c : cases) {
    WindowProgram program(c.arguments, false);
    const MessageBoxSeen answer = program.WaitForBox(L"Colvane");
    ASSERT_NE(answer.window, nullptr) << Narrow(c.arguments);
    EXPECT_NE(answer.text.find(c.part), std::wstring::npos) << Narrow(answer.text);
    EXPECT_EQ(FindWindowW(L"ColvaneWindow", nullptr), nullptr) << "answered without a window";
    PostMessageW(answer.window, WM_COMMAND, IDOK, 0);
    DWORD status = 0xFFFF;
    ASSERT_TRUE(program.Ended(20s, status)) << Narrow(c.arguments);
    EXPECT_EQ(status, c.status) << Narrow(c.arguments);
  }
}

// The controls of the "Columns" page have no design place: the page's row
// and the grid are laid out in the right box's place.
bool HasDesignPlace(const WindowControl& control) { return control.place.width > 0; }

TEST(WindowRun, OpensMaximisedWithItsControlsInPlaceAndTheFolderBoxFocused) {
  WindowProgram program;
  ASSERT_NE(program.window(), nullptr) << "no window titled Colvane v2.4";
  EXPECT_TRUE(IsZoomed(program.window()));
  for (const WindowControl& control : kWindowControls) {
    if (control.kind != WindowControlKind::ResultsBox && HasDesignPlace(control)) {
      EXPECT_EQ(program.Text(control.id), WideFromUtf8(control.text)) << control.id;
    }
  }
  EXPECT_TRUE(program.Ticked(kCopyFailedCheck));
  for (int id : {kSubfoldersCheck, kLibrariesCheck, kDetailsCheck, kUsesCheck}) {
    EXPECT_FALSE(program.Ticked(id)) << id;
  }
  EXPECT_EQ(program.Focus(), program.Control(kFolderBox));

  // Restored, the window is at its smallest: the design's client area of
  // 10,890 by 7,230 twips, a little larger where the right box and the uses
  // option reach past it; every control stands at its place, at least as
  // wide and as tall as given.
  SendMessageTimeoutW(program.window(), WM_SYSCOMMAND, SC_RESTORE, 0, SMTO_ABORTIFHUNG, 5000,
                      nullptr);
  const int dpi = static_cast<int>(GetDpiForWindow(program.window()));
  RECT client{};
  GetClientRect(program.window(), &client);
  EXPECT_GE(client.right, PixelsFromTwips(kDesignClientWidthTwips, dpi));
  EXPECT_GE(client.bottom, PixelsFromTwips(kDesignClientHeightTwips, dpi));
  for (const WindowControl& control : kWindowControls) {
    if (!HasDesignPlace(control)) continue;
    const RECT place = program.PlaceOf(control.id);
    const Rect wanted = PixelsOf(control.place, dpi);
    // The .pbl option's design place overlaps Start by a pixel, and the uses
    // option's the seconds counter's: each comes to touch from below.
    if (control.id == kLibrariesCheck || control.id == kUsesCheck) {
      EXPECT_GE(place.top, wanted.top) << control.id;
      EXPECT_LE(place.top, wanted.top + PixelsFromTwips(15, dpi)) << control.id;
    } else {
      EXPECT_EQ(place.top, wanted.top) << control.id;
    }
    EXPECT_GE(place.bottom - place.top, wanted.height) << control.id;
    // The note line stands apart from the caption before it and takes the
    // width the window has, up to its margin.
    if (control.id == kWarningLine) {
      EXPECT_GT(place.left, program.PlaceOf(kSecondsCaption).right);
      continue;
    }
    EXPECT_EQ(place.left, wanted.left) << control.id;
    EXPECT_GE(place.right - place.left, wanted.width) << control.id;
  }

  // Tab goes round the controls in their order, past the page not shown,
  // and back to the folder box.
  std::vector<int> stops;
  for (int id : kWindowTabOrder) {
    if (IsWindowVisible(program.Control(id))) stops.push_back(id);
  }
  ASSERT_EQ(stops.size(), kWindowTabOrder.size() - 3) << "the \"Columns\" page is not shown";
  for (std::size_t step = 1; step <= stops.size(); ++step) {
    WindowProgram::PressKey(program.Focus(), VK_TAB);
    const HWND wanted = program.Control(stops[step % stops.size()]);
    EXPECT_TRUE(WaitFor([&] { return program.Focus() == wanted; }, 5s)) << "Tab " << step;
  }
}

TEST(WindowRun, AFolderTypedAndEnteredGivesTheSameReportsAsColvaneCli) {
  TestFolder by_window, by_cli;
  CopyExamples(by_window.path());
  CopyExamples(by_cli.path());
  const std::filesystem::path cli = ProgramPath("COLVANE_CLI_EXE", COLVANE_CLI_PATH);
  ASSERT_EQ(RunAndWait(cli, L"--quiet --csv \"" + by_cli.path().wstring() + L"\""), 0u);

  WindowProgram program;
  ASSERT_NE(program.window(), nullptr);
  WindowProgram::Click(program.Control(kDetailsCheck));
  program.TypeFolderAndEnter(by_window.path().wstring());
  const MessageBoxSeen done = program.WaitForBox(L"Complete");
  ASSERT_NE(done.window, nullptr) << "no Complete box";
  EXPECT_EQ(done.text,
            L"Extraction process complete. Verify ex_cols.txt file in the folder\n"
            L"5 files read: 3 listed, 1 failed and copied to Error_files, "
            L"1 not a table DataWindow");
  EXPECT_NE(done.icon, nullptr);
  ASSERT_TRUE(program.Answer(done));

  for (const char* report : {"ex_cols.txt", "FilesProcessed.txt"}) {
    const std::string made = by_window.Read(report);
    ASSERT_FALSE(made.empty()) << report;
    EXPECT_EQ(WithoutTimes(made), WithoutTimes(by_cli.Read(report))) << report;
  }
  EXPECT_EQ(by_window.Read("Error_files/d_broken_export.srd"),
            by_cli.Read("Error_files/d_broken_export.srd"));
  EXPECT_FALSE(by_window.Read("Error_files/d_broken_export.srd").empty());
  const std::string details = by_window.Read("ex_cols.csv");
  EXPECT_NE(details.find("\r\nd_department.srd,"), std::string::npos) << details;
  EXPECT_EQ(details, by_cli.Read("ex_cols.csv"));

  // The counter, a line per file on the left, the report's blocks on the right.
  EXPECT_EQ(program.Text(kFileCountLabel), L"5");
  const std::wstring lines = program.Text(kFileLinesBox);
  EXPECT_EQ(CountOf(lines, L"\r\n"), 5u) << Narrow(lines);
  EXPECT_NE(lines.find(L"d_broken_export.srd: failed"), std::wstring::npos) << Narrow(lines);
  const std::string blocks = Narrow(program.Text(kColumnBlocksBox));
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(by_window.Read("ex_cols.txt").substr(0, blocks.size()), blocks);
}

TEST(WindowRun, AFolderNamedInAnyScriptIsRun) {
  TestFolder parent;
  // Greek, Chinese and an emoji outside the Basic Multilingual Plane: no ANSI code page holds all.
  const std::filesystem::path folder =
      parent.path() / L"\u0394\u03bf\u03ba\u03b9\u03bc\u03ae_\u6e2c\u8a66_\U0001F4C1";
  std::filesystem::copy(COLVANE_EXAMPLES_DIR, folder, std::filesystem::copy_options::recursive);
  WindowProgram program;
  ASSERT_NE(program.window(), nullptr);
  program.TypeFolderAndEnter(folder.wstring());
  const MessageBoxSeen done = program.WaitForBox(L"Complete");
  ASSERT_NE(done.window, nullptr) << Narrow(program.Text(kFolderBox));
  ASSERT_TRUE(program.Answer(done));
  EXPECT_EQ(program.Text(kFolderBox), folder.wstring());
  EXPECT_GT(std::filesystem::file_size(folder / "ex_cols.txt"), 0u);
  EXPECT_TRUE(std::filesystem::exists(folder / "Error_files" / "d_broken_export.srd"));
  EXPECT_FALSE(std::filesystem::exists(folder / "ex_cols.csv")) << "details were not asked for";
}

TEST(WindowRun, ASolutionTypedInTheFolderBoxRunsItsProjectsWithTheReportsBesideIt) {
  TestFolder folder;
  std::filesystem::create_directories(folder.path() / "libs" / "main.pbl");
  std::filesystem::copy(std::filesystem::path(COLVANE_EXAMPLES_DIR) / "d_department.srd",
                        folder.path() / "libs" / "main.pbl" / "d_department.srd");
  std::ofstream(folder.path() / "app.pbproj", std::ios::binary)
      << "<?xml version=\"1.0\"?>\r\n<Project><Libraries><Library Path=\"libs\\main.pbl\"/>"
         "</Libraries></Project>\r\n";
  std::ofstream(folder.path() / "All.pbsln", std::ios::binary)
      << "<Solution><Projects><Project Path=\"app.pbproj\"/></Projects></Solution>";
  WindowProgram program;
  ASSERT_NE(program.window(), nullptr);
  program.TypeFolderAndEnter((folder.path() / "All.pbsln").wstring());
  const MessageBoxSeen done = program.WaitForBox(L"Complete");
  ASSERT_NE(done.window, nullptr) << Narrow(program.Text(kFileLinesBox));
  ASSERT_TRUE(program.Answer(done));
  EXPECT_TRUE(folder.Read("FilesProcessed.txt").starts_with("libs/main.pbl/d_department.srd\t"))
      << folder.Read("FilesProcessed.txt");

  std::ofstream(folder.path() / "bad.pbproj", std::ios::binary)
      << "<Project>\n<Libraries>\n</Project>";
  program.TypeFolderAndEnter((folder.path() / "bad.pbproj").wstring());
  const MessageBoxSeen refused = program.WaitForBox(L"Colvane");
  ASSERT_NE(refused.window, nullptr);
  EXPECT_NE(refused.text.find(L"bad.pbproj is not well-formed XML (line 3)"), std::wstring::npos)
      << Narrow(refused.text);
  ASSERT_TRUE(program.Answer(refused));
}

// The run's messages are UTF-8 and its blocks are in the ANSI code page: each
// must reach the boxes as what it is, not the one read as the other ("cafÃ©").
TEST(WindowRun, NamesWithAccentsShowInTheBoxesAndMessagesAsNamed) {
  TestFolder parent;
  const std::filesystem::path folder = parent.path() / L"caf\u00e9";
  WindowProgram program;
  ASSERT_NE(program.window(), nullptr);
  program.TypeFolderAndEnter(folder.wstring());
  const MessageBoxSeen missing = program.WaitForBox(L"Colvane");
  ASSERT_NE(missing.window, nullptr);
  EXPECT_EQ(missing.text, L" The folder " + folder.wstring() + L" does not exist");
  ASSERT_TRUE(program.Answer(missing));

  // An export as PowerBuilder writes it, its header line in the ANSI code page.
  std::filesystem::create_directory(folder);
  char accent[4] = {};
  BOOL lossy = FALSE;
  const int accent_size =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, L"\u00e9", 1, accent, 4, nullptr, &lossy);
  const bool code_page_holds_it = accent_size > 0 && !lossy;
  std::string source = ReadFile(std::filesystem::path(COLVANE_EXAMPLES_DIR) / "d_department.srd");
  const std::string header_name = "d_department.srd";
  source.replace(source.find(header_name), header_name.size(),
                 "d_caf" + std::string(accent, code_page_holds_it ? accent_size : 0) + ".srd");
  std::ofstream(folder / L"d_caf\u00e9.srd", std::ios::binary) << source;
  program.TypeFolderAndEnter(folder.wstring());
  const MessageBoxSeen done = program.WaitForBox(L"Complete");
  ASSERT_NE(done.window, nullptr);
  ASSERT_TRUE(program.Answer(done));
  const std::wstring lines = program.Text(kFileLinesBox);
  EXPECT_EQ(lines.rfind(L"d_caf\u00e9.srd: ", 0), 0u) << Narrow(lines);
  if (code_page_holds_it) {
    const std::wstring blocks = program.Text(kColumnBlocksBox);
    EXPECT_EQ(blocks.rfind(L"d_caf\u00e9\r\n", 0), 0u) << Narrow(blocks);
  }
}

// The "Columns" page after a run on a folder of real exports: the rows of
// ex_cols.csv, filtered, counted and copied.
TEST(WindowColumns, TheGridShowsExColsCsvsRowsFilteredAndCopied) {
  const std::filesystem::path corpus =
      SharedData("corpus") / "appeon-powerbuilder-autobuild-sales-sourcecode";
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << NoSharedData(corpus);
  TestFolder folder;
  std::filesystem::copy(corpus, folder.path(), std::filesystem::copy_options::recursive);
  WindowProgram program;
  ASSERT_NE(program.window(), nullptr);
  WindowProgram::Click(program.Control(kDetailsCheck));
  program.TypeFolderAndEnter(folder.path().wstring());
  const MessageBoxSeen done = program.WaitForBox(L"Complete");
  ASSERT_NE(done.window, nullptr);
  ASSERT_TRUE(program.Answer(done));
  program.ShowColumnsPage();
  ASSERT_TRUE(IsWindowVisible(program.Control(kColumnsGrid)));
  EXPECT_FALSE(IsWindowVisible(program.Control(kColumnBlocksBox)));

  const std::wstring csv = TabSeparated(folder.Read("ex_cols.csv"));
  const std::size_t rows = CountOf(csv, L"\r\n") - 1;  // less the header
  ASSERT_GT(rows, 100u);
  EXPECT_EQ(program.GridRows(), static_cast<int>(rows));
  const std::wstring all = std::to_wstring(rows);
  EXPECT_EQ(program.Text(kColumnCountLine), all + L" of " + all + L" columns");

  // Every row selected and copied: the header and ex_cols.csv's rows, in the run's order.
  program.SelectAllGridRows();
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  program.CopyFromGrid();
  EXPECT_TRUE(WaitFor([] { return !ClipboardText().empty(); }, 10s));
  EXPECT_EQ(ClipboardText().substr(0, csv.find(L"\r\n") + 2), csv.substr(0, csv.find(L"\r\n") + 2))
      << "the header line";
  EXPECT_EQ(CountOf(ClipboardText(), L"\r\n"), rows + 1) << "the header and every row";

  // TABLE.COLUMN as --find takes it: only the entries of that database column.
  SendMessageTimeoutW(program.Control(kFilterBox), WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(L"customer.customerid"), SMTO_ABORTIFHUNG, 5000,
                      nullptr);
  ASSERT_TRUE(WaitFor([&] { return program.GridRows() < static_cast<int>(rows); }));
  const int found = program.GridRows();
  ASSERT_GT(found, 0);
  EXPECT_EQ(program.Text(kColumnCountLine), std::to_wstring(found) + L" of " + all + L" columns");
  // Each row is an entry of that column, or of a DataWindow whose SQL names it.
  int entries = 0;
  for (int row = 0; row < found; ++row) {
    if (_wcsicmp(program.GridCell(row, 6).c_str(), L"customerid") == 0) {
      ++entries;
      continue;
    }
    std::wstring sql = program.GridCell(row, 17);
    for (wchar_t& c : sql) c = static_cast<wchar_t>(towlower(c));
    EXPECT_NE(sql.find(L"customer"), std::wstring::npos) << row;
  }
  EXPECT_GT(entries, 0);
}

TEST(WindowRun, RefusedRunsShowTheirErrorBoxAndWriteNothing) {
  TestFolder empty;
  const std::wstring missing = (empty.path() / L"missing").wstring();
  struct Case {
    std::wstring folder;
    std::wstring message;
  };
  const Case cases[] = {
      {missing, L" The folder " + missing + L" does not exist"},
      {empty.path().wstring(), L"There are no .srd files in the specified folder"},
      {L"   ", L"Type or choose the folder that holds the .srd files"},
  };
  WindowProgram program;
  ASSERT_NE(program.window(), nullptr);
  for (const Case& c : cases) {
    program.TypeFolderAndEnter(c.folder);
    const MessageBoxSeen refused = program.WaitForBox(L"Colvane");
    ASSERT_NE(refused.window, nullptr) << Narrow(c.folder);
    EXPECT_EQ(refused.text, c.message);
    EXPECT_NE(refused.icon, nullptr);
    ASSERT_TRUE(program.Answer(refused));
  }
  EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
}

TEST(WindowRun, AWarningStandsWholeInTheLeftBoxAndTheLatestAtTheBottom) {
  TestFolder folder;
  CopyExamples(folder.path());
  // An ordinary file where the failed files' folder should be: the copy fails.
  folder.Write("Error_files", "in the way");
  WindowProgram program;
  ASSERT_NE(program.window(), nullptr);
  program.TypeFolderAndEnter(folder.path().wstring());
  const MessageBoxSeen done = program.WaitForBox(L"Complete");
  ASSERT_NE(done.window, nullptr);
  ASSERT_TRUE(program.Answer(done));

  // Whole in the box; on the note line in its width, its folders shortened
  // before the file's name.
  const std::wstring start = L"Could not copy " + (folder.path() / "d_broken_export.srd").wstring();
  const std::wstring lines = program.Text(kFileLinesBox);
  const std::size_t at = lines.find(start);
  ASSERT_NE(at, std::wstring::npos) << Narrow(lines);
  const std::wstring warning = lines.substr(at, lines.find(L"\r\n", at) - at);
  const std::wstring note = program.Text(kWarningLine);
  EXPECT_EQ(note.rfind(L"Could not copy ", 0), 0u) << Narrow(note);
  EXPECT_NE(note.find(L"d_broken_export.srd"), std::wstring::npos) << Narrow(note);
  if (note != warning) {
    EXPECT_NE(note.find(L"\u2026"), std::wstring::npos) << Narrow(note);
  }
  EXPECT_EQ(folder.Read("Error_files"), "in the way");
}

TEST(WindowRun, EnterAndSpaceOnAFocusedButtonPressIt) {
  WindowProgram program;
  ASSERT_NE(program.window(), nullptr);
  // Start pressed with an empty folder box: the run refuses, so the box shows it was pressed.
  for (WPARAM key : {VK_RETURN, VK_SPACE}) {
    const HWND start = program.Control(kStartButton);
    while (program.Focus() != start) {
      WindowProgram::PressKey(program.Focus(), VK_TAB);
      ASSERT_TRUE(WaitFor([&] { return program.Focus() != nullptr; }, 5s));
    }
    WindowProgram::PressKey(start, key);
    const MessageBoxSeen refused = program.WaitForBox(L"Colvane", 20s);
    ASSERT_NE(refused.window, nullptr) << "key " << key;
    EXPECT_EQ(refused.text, L"Type or choose the folder that holds the .srd files");
    ASSERT_TRUE(program.Answer(refused));
  }
}

TEST(WindowRun, TheBrowseButtonsChooserFillsTheFolderBoxUnlessCancelled) {
  TestFolder chosen;
  WindowProgram program;
  ASSERT_NE(program.window(), nullptr);
  const std::wstring typed = L"C:\\somewhere";
  SendMessageTimeoutW(program.Control(kFolderBox), WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(typed.c_str()), SMTO_ABORTIFHUNG, 5000, nullptr);
  for (const bool cancel : {true, false}) {
    PostMessageW(program.Control(kBrowseButton), BM_CLICK, 0, 0);
    const MessageBoxSeen chooser = program.WaitForBox(L"Folder where .srd files exist");
    ASSERT_NE(chooser.window, nullptr) << "no folder chooser";
    if (cancel) {
      PostMessageW(chooser.window, WM_COMMAND, IDCANCEL, 0);
    } else {
      // The chooser's name box takes a folder's path, as a user may type it.
      for (HWND child : ChildrenOf(chooser.window)) {
        if (ClassOf(child) == L"Edit") {
          SendMessageTimeoutW(child, WM_SETTEXT, 0,
                              reinterpret_cast<LPARAM>(chosen.path().wstring().c_str()),
                              SMTO_ABORTIFHUNG, 5000, nullptr);
        }
      }
      PostMessageW(chooser.window, WM_COMMAND, IDOK, 0);
    }
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(chooser.window); }, 20s));
    const std::wstring wanted = cancel ? typed : chosen.path().wstring();
    EXPECT_TRUE(WaitFor([&] { return program.Text(kFolderBox) == wanted; }, 10s))
        << Narrow(program.Text(kFolderBox));
  }
}

// The run goes on its own thread: the window answers throughout, a user may
// scroll back to read, and what sets up a run is greyed until it ends.
TEST(WindowRun, DuringALongRunTheWindowAnswersButStartsNoSecondRun) {
  const std::filesystem::path& folder = LongRunFolder();
  const long long files = SourceCount(folder);
  WindowProgram program;
  ASSERT_NE(program.window(), nullptr);
  const std::wstring typed = folder.wstring();
  const auto started = Clock::now();
  program.TypeFolderAndEnter(typed);
  ASSERT_TRUE(WaitFor([&] { return Number(program.Text(kFileCountLabel)) > 0; }));
  for (int id : {kStartButton, kBrowseButton, kSubfoldersCheck, kLibrariesCheck, kCopyFailedCheck,
                 kDetailsCheck, kUsesCheck}) {
    EXPECT_FALSE(IsWindowEnabled(program.Control(id))) << id;
  }

  // Scrolled back to the top, the left box stays there while lines come in.
  const HWND lines_box = program.Control(kFileLinesBox);
  const auto first_visible_line = [&] {
    DWORD_PTR line = 0;
    SendMessageTimeoutW(lines_box, EM_GETFIRSTVISIBLELINE, 0, 0, SMTO_ABORTIFHUNG, 5000, &line);
    return static_cast<long long>(line);
  };
  ASSERT_TRUE(WaitFor([&] { return first_visible_line() > 0; }))
      << "the box does not follow the run's latest lines";
  PostMessageW(lines_box, WM_VSCROLL, SB_TOP, 0);
  const long long seen_at_top = Number(program.Text(kFileCountLabel));
  ASSERT_TRUE(WaitFor([&] { return Number(program.Text(kFileCountLabel)) > seen_at_top + 20; }))
      << seen_at_top << " of " << files;
  EXPECT_EQ(first_visible_line(), 0);
  // Back at the end, it follows the run again.
  PostMessageW(lines_box, WM_VSCROLL, SB_BOTTOM, 0);
  ASSERT_TRUE(WaitFor([&] { return first_visible_line() > 0; }));
  const long long at_bottom = first_visible_line();
  EXPECT_TRUE(WaitFor([&] { return first_visible_line() > at_bottom; }))
      << "it stays where it was scrolled to";

  // Text and Enter in the folder box, and a Start command that no greyed
  // button stops: the window itself must refuse a second run.
  const HWND box = program.Control(kFolderBox);
  for (wchar_t c : std::wstring(L"xyz")) PostMessageW(box, WM_CHAR, c, 1);
  WindowProgram::PressKey(box, VK_RETURN);
  PostMessageW(program.window(), WM_COMMAND, MAKEWPARAM(kStartButton, BN_CLICKED),
               reinterpret_cast<LPARAM>(program.Control(kStartButton)));
  const long long seen = Number(program.Text(kFileCountLabel));
  ASSERT_LT(seen, files) << "the run ended before the input reached it; make it longer";

  const MessageBoxSeen done = program.WaitForBox(L"Complete", 300s);
  ASSERT_NE(done.window, nullptr);
  const auto run_time = Clock::now() - started;
  ASSERT_TRUE(program.Answer(done));

  EXPECT_EQ(program.Text(kFolderBox), typed);
  for (int id : {kBrowseButton, kSubfoldersCheck, kLibrariesCheck, kCopyFailedCheck, kDetailsCheck,
                 kUsesCheck}) {
    EXPECT_TRUE(IsWindowEnabled(program.Control(id))) << id;
  }
  EXPECT_EQ(program.Text(kFileCountLabel), std::to_wstring(files));
  // A box that could not keep up with the run takes the rest after it; its
  // line count (one more than its lines, for the empty one after the last
  // line end) is asked for rather than its text, which would cost it time.
  DWORD_PTR box_lines = 0;
  EXPECT_TRUE(WaitFor([&] {
    SendMessageTimeoutW(lines_box, EM_GETLINECOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &box_lines);
    return box_lines == static_cast<DWORD_PTR>(files + 1);
  })) << box_lines
      << " lines of " << files;
  EXPECT_EQ(CountOf(program.Text(kFileLinesBox), L"\r\n"), static_cast<std::size_t>(files));
  // A second run would announce itself once more.
  EXPECT_EQ(program.WaitForBox(L"Complete", run_time + 2s).window, nullptr)
      << "a second run followed the first";
}

TEST(WindowRun, ClosingTheWindowDuringARunStopsItAndWritesNoReport) {
  const std::filesystem::path& folder = LongRunFolder();
  const long long files = SourceCount(folder);
  std::filesystem::remove(folder / "ex_cols.txt");
  std::filesystem::remove(folder / "FilesProcessed.txt");
  WindowProgram program;
  ASSERT_NE(program.window(), nullptr);
  program.TypeFolderAndEnter(folder.wstring());
  ASSERT_TRUE(WaitFor([&] { return Number(program.Text(kFileCountLabel)) > 0; }));
  PostMessageW(program.window(), WM_CLOSE, 0, 0);
  ASSERT_LT(Number(program.Text(kFileCountLabel)), files) << "the run ended first";
  // Closed, the window goes from the screen before the run has wound up.
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(program.window()); }));

  DWORD status = 1;
  ASSERT_TRUE(program.Ended(60s, status)) << "the window did not close";
  EXPECT_EQ(status, 0u);
  EXPECT_FALSE(std::filesystem::exists(folder / "ex_cols.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder / "FilesProcessed.txt"));
}

}  // namespace

// The window after a run on `folder`, restored to its own size, for
// `seconds`; its place on the screen goes to standard output as X Y WIDTH HEIGHT.
int ShowAfterRun(const std::wstring& folder, int seconds) {
  WindowProgram program;
  if (!program.window()) return 1;
  program.TypeFolderAndEnter(folder);
  const MessageBoxSeen done = program.WaitForBox(L"Complete");
  if (!done.window || !program.Answer(done)) return 1;
  SendMessageTimeoutW(program.window(), WM_SYSCOMMAND, SC_RESTORE, 0, SMTO_ABORTIFHUNG, 5000,
                      nullptr);
  // The "Columns" grid shown, and the focus in the folder box with its text
  // unselected, as after typing it.
  program.ShowColumnsPage();
  const HWND box = program.Control(kFolderBox);
  SendMessageTimeoutW(box, EM_SETSEL, static_cast<WPARAM>(-1), 0, SMTO_ABORTIFHUNG, 5000, nullptr);
  std::this_thread::sleep_for(1s);
  RECT place{};
  GetWindowRect(program.window(), &place);
  std::printf("%ld %ld %ld %ld\n", place.left, place.top, place.right - place.left,
              place.bottom - place.top);
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  return 0;
}

}  // namespace colvane

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--show") {
    const std::filesystem::path folder = std::filesystem::absolute(argv[2]);
    return colvane::ShowAfterRun(folder.wstring(), std::atoi(argv[3]));
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
