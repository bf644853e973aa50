// The controls have their places from the window model: the design's places
// in twips at the monitor's DPI, fitted to their texts, make the smallest
// window, and a larger one gives its room to the boxes. They are measured
// again when the window moves to a monitor of another DPI. Keys are routed by the message loop as a
// dialog routes them. A run goes on a thread of its own; the window's thread takes its events on a
// timer and so stays free for the user and the system throughout.
#include "win32/main_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/path_text.h"
#include "present/fitted_places.h"
#include "present/note_line.h"
#include "present/readable_colour.h"
#include "present/viewed_run.h"
#include "present/window_details.h"
#include "run/folder_run.h"
#include "win32/control_fit.h"
#include "win32/resource_ids.h"
#include "workspace/workspace_file.h"
#include "workspace/workspace_name.h"

namespace colvane {
namespace {

constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr const wchar_t* kFolderDialogTitle = L"Folder where .srd files exist";
// The least gap between two neighbours that grew towards each other, and the
// overlap of two design places that counts as touching: 4 and 1 pixels at 96 DPI.
constexpr int kFittedGapTwips = 60;
constexpr int kTouchingTwips = 15;
// Posted by the run's thread as its last act.
constexpr UINT kRunEndedMessage = WM_APP + 1;
// The run's events are taken at this interval: the counters change at each,
// and the boxes at most every kLinesInterval, until they have caught up.
constexpr UINT_PTR kRunTimer = 1;
constexpr UINT kRunTimerMilliseconds = 50;

// One reference to a COM object, released when it goes.
template <typename Interface>
class ComReference {
 public:
  ComReference() = default;
  ~ComReference() {
    if (pointer_) pointer_->Release();
  }
  ComReference(const ComReference&) = delete;
  ComReference& operator=(const ComReference&) = delete;
  Interface* operator->() const { return pointer_; }
  Interface** Receive() { return &pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  Interface* pointer_ = nullptr;
};

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

DWORD StyleOf(WindowControlKind kind) {
  const DWORD child = WS_CHILD | WS_VISIBLE;
  switch (kind) {
    case WindowControlKind::Label:
      return child | SS_NOPREFIX | SS_LEFTNOWORDWRAP;
    case WindowControlKind::FolderBox:
    case WindowControlKind::FilterBox:
      return child | WS_TABSTOP | ES_AUTOHSCROLL;
    case WindowControlKind::ResultsBox:
      return child | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
    case WindowControlKind::Button:
      return child | WS_TABSTOP | BS_PUSHBUTTON;
    case WindowControlKind::CheckBox:
      return child | WS_TABSTOP | BS_AUTOCHECKBOX;
    case WindowControlKind::Tabs:
      // The boxes of its pages stand over it as its siblings.
      return child | WS_TABSTOP | WS_CLIPSIBLINGS;
    case WindowControlKind::Grid:
      return child | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS;
  }
  return child;
}

const wchar_t* ClassOf(WindowControlKind kind) {
  switch (kind) {
    case WindowControlKind::Label:
      return WC_STATICW;
    case WindowControlKind::FolderBox:
    case WindowControlKind::FilterBox:
    case WindowControlKind::ResultsBox:
      return WC_EDITW;
    case WindowControlKind::Button:
    case WindowControlKind::CheckBox:
      return WC_BUTTONW;
    case WindowControlKind::Tabs:
      return WC_TABCONTROLW;
    case WindowControlKind::Grid:
      return WC_LISTVIEWW;
  }
  return WC_STATICW;
}

bool OnColumnsPage(int id) {
  return id == kFilterBox || id == kColumnCountLine || id == kSaveCsvButton || id == kColumnsGrid;
}

COLORREF ColourRef(RgbColour colour) { return RGB(colour.red, colour.green, colour.blue); }

RgbColour RgbOf(COLORREF colour) {
  return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

HFONT MessageFont(int dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0,
                                  static_cast<UINT>(dpi))) {
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
      return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    metrics.lfMessageFont.lfHeight =
        MulDiv(metrics.lfMessageFont.lfHeight, dpi, static_cast<int>(GetDpiForSystem()));
  }
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance, FileServices& files, FileOpener open)
    : instance_(instance), files_(files), open_(std::move(open)) {}

MainWindow::~MainWindow() {
  // The window goes only once a run has ended; this is for a loop left otherwise.
  if (run_thread_.joinable()) {
    feed_->RequestStop();
    run_thread_.join();
  }
  if (window_) DestroyWindow(window_);
  if (font_) DeleteObject(font_);
}

bool MainWindow::Create() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = WindowProcedure;
  window_class.hInstance = instance_;
  window_class.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(COLVANE_ICON));
  window_class.hIconSm = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(COLVANE_ICON),
                                                       IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                       GetSystemMetrics(SM_CYSMICON), 0));
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClassName;
  // A second window of the process (the tests make several) finds the class made.
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return false;
  }

  // The caption before Load, as the window is made.
  CreateWindowExW(0, kWindowClassName, kApplicationTitle, kWindowStyle, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance_, this);
  if (!window_) return false;
  dpi_ = static_cast<int>(GetDpiForWindow(window_));
  CreateControls();
  columns_page_ = std::make_unique<ColumnsPage>(
      ColumnsPageControls{window_, Control(kFilterBox), Control(kColumnCountLine),
                          Control(kSaveCsvButton), Control(kColumnsGrid)},
      files_, open_);
  display_ =
      std::make_unique<RunDisplay>(RunControls{Control(kFileCountLabel), Control(kSecondsLabel),
                                               Control(kFileLinesBox), Control(kColumnBlocksBox)},
                                   *columns_page_, [this](const std::wstring& note) {
                                     note_ = note;
                                     ShowNote();
                                   });
  Measure(dpi_);
  Place();
  DragAcceptFiles(window_, TRUE);
  return true;
}

void MainWindow::CreateControls() {
  for (std::size_t slot = 0; slot < controls_.size(); ++slot) {
    const WindowControl& control = ControlAt(slot);
    const bool framed = control.kind == WindowControlKind::FolderBox ||
                        control.kind == WindowControlKind::FilterBox ||
                        control.kind == WindowControlKind::ResultsBox ||
                        control.kind == WindowControlKind::Grid;
    DWORD style = StyleOf(control.kind);
    // The "Columns" page shows when its tab is chosen.
    if (OnColumnsPage(control.id)) style &= ~DWORD{WS_VISIBLE};
    const std::wstring text = WideFromUtf8(control.text);
    controls_[slot] = CreateWindowExW(
        framed ? WS_EX_CLIENTEDGE : 0, ClassOf(control.kind), text.c_str(), style, 0, 0, 0, 0,
        window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance_, nullptr);
  }
  const HWND tabs = Control(kResultTabs);
  for (std::string_view caption : {kExtractionTab, kColumnsTab}) {
    std::wstring text = WideFromUtf8(caption);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(TabCtrl_GetItemCount(tabs)),
                 reinterpret_cast<LPARAM>(&item));
  }
  // Below the pages' controls, which it would otherwise paint over.
  SetWindowPos(tabs, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The default limits (32,767 characters) are far below a long path or a run's lines.
  for (WindowControlId box : {kFolderBox, kFileLinesBox, kColumnBlocksBox}) {
    SendMessageW(Control(box), EM_SETLIMITTEXT, 0, 0);
  }
  CheckDlgButton(window_, kCopyFailedCheck, BST_CHECKED);
}

void MainWindow::Measure(int dpi) {
  const HFONT font = MessageFont(dpi);
  for (HWND control : controls_)
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (font_) DeleteObject(font_);
  font_ = font;
  const HDC dc = GetDC(window_);
  const HGDIOBJ old_font = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  char_width_ = metrics.tmAveCharWidth;
  const auto text_width = [dc](const std::wstring& text) {
    SIZE needed{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &needed);
    return static_cast<int>(needed.cx);
  };
  // The box and the gap before a check box's text, where the control cannot say.
  const int check_room = GetSystemMetricsForDpi(SM_CXMENUCHECK, static_cast<UINT>(dpi)) +
                         3 * GetSystemMetricsForDpi(SM_CXEDGE, static_cast<UINT>(dpi));
  const int edge = GetSystemMetricsForDpi(SM_CXEDGE, static_cast<UINT>(dpi));
  // What each control needs for its text; FitPlaces then moves along the
  // neighbours of those that grew.
  std::vector<std::size_t> slots;
  std::vector<LayoutItem> items;
  for (std::size_t slot = 0; slot < kWindowControls.size(); ++slot) {
    const WindowControl& control = ControlAt(slot);
    if (OnColumnsPage(control.id)) continue;
    const Rect place = PixelsOf(control.place, dpi);
    const std::wstring text = WideFromUtf8(control.text);
    const HWND handle = controls_[slot];
    TextRoom room{{place.width, place.height}, std::nullopt};
    const auto grown = [place](int width, int height) {
      const Rect fitted = FitToText(place, width, height);
      return Size{fitted.width, fitted.height};
    };
    if (control.kind == WindowControlKind::Label && !text.empty()) {
      const bool wraps = WrapsText(place.height, metrics.tmHeight);
      const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE) & ~LONG_PTR{SS_TYPEMASK};
      SetWindowLongPtrW(handle, GWL_STYLE, style | (wraps ? SS_LEFT : SS_LEFTNOWORDWRAP));
      room.wider = grown(text_width(text), 0);
      if (wraps) {
        RECT needed{0, 0, place.width, 0};
        DrawTextW(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        // Wider than the place where one word is: then it takes one line.
        if (needed.right <= place.width) room.taller = grown(0, needed.bottom);
      }
    } else if (control.kind == WindowControlKind::CheckBox) {
      // The control's own measure, where it has one, knows its theme's box and gap.
      SIZE ideal{};
      SendMessageW(handle, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
      room.wider = grown(std::max<int>(ideal.cx, text_width(text) + check_room), metrics.tmHeight);
    } else if (control.kind == WindowControlKind::Button) {
      room.wider = grown(text_width(text) + 4 * edge, metrics.tmHeight + 2 * edge);
    }
    slots.push_back(slot);
    items.push_back({place, room});
  }
  const std::vector<Rect> places =
      FitPlaces(items, PixelsFromTwips(kFittedGapTwips, dpi), PixelsFromTwips(kTouchingTwips, dpi));
  for (std::size_t item = 0; item < slots.size(); ++item) at_minimum_[slots[item]] = places[item];
  // The union of the places, from the origin the design measures from.
  int right = 0;
  int bottom = 0;
  for (std::size_t slot = 0; slot < kWindowControls.size(); ++slot) {
    if (OnColumnsPage(ControlAt(slot).id)) continue;
    right = std::max(right, at_minimum_[slot].Right());
    bottom = std::max(bottom, at_minimum_[slot].Bottom());
  }
  minimum_client_ = MinimumClient(
      {0, 0, right, bottom},
      {PixelsFromTwips(kDesignClientWidthTwips, dpi),
       PixelsFromTwips(kDesignClientHeightTwips, dpi)},
      {PixelsFromTwips(kRightMarginTwips, dpi), PixelsFromTwips(kBottomMarginTwips, dpi)});

  // The tabs take the room above the right box, as the heading they replace did.
  const Rect& tabs = at_minimum_[WindowControlIndex(kResultTabs)];
  const Rect& box = at_minimum_[WindowControlIndex(kColumnBlocksBox)];
  const int strip = box.top - tabs.top;
  if (strip >= metrics.tmHeight + 2) {
    SendMessageW(Control(kResultTabs), TCM_SETITEMSIZE, 0, MAKELPARAM(0, strip));
  }
  // The "Columns" page's row: the filter box as tall as the folder box, the
  // count wide enough for the largest counts, the button for its caption.
  const Rect& folder_box = at_minimum_[WindowControlIndex(kFolderBox)];
  const Rect& start = at_minimum_[WindowControlIndex(kStartButton)];
  filter_size_ = {0, folder_box.height};
  count_size_ = {text_width(L"000000 of 000000 columns"), metrics.tmHeight};
  save_size_ = {
      std::max(text_width(WideFromUtf8(WindowControlOf(kSaveCsvButton).text)) + 4 * char_width_,
               start.width / 2),
      start.height};
  gap_ = PixelsFromTwips(120, dpi);
  SelectObject(dc, old_font);
  ReleaseDC(window_, dc);
}

void MainWindow::Place() {
  RECT client{};
  GetClientRect(window_, &client);
  const Size extra{client.right - minimum_client_.width, client.bottom - minimum_client_.height};
  std::array<Rect, kWindowControls.size() + 1> placed{};
  for (std::size_t slot = 0; slot < kWindowControls.size(); ++slot) {
    const WindowControl& control = ControlAt(slot);
    if (!OnColumnsPage(control.id)) placed[slot] = FollowedPlace(control, at_minimum_[slot], extra);
  }
  Rect& note = placed[WindowControlIndex(kWarningLine)];
  note = NoteLinePlace(note, placed[WindowControlIndex(kSecondsCaption)], char_width_,
                       std::max<int>(client.right, minimum_client_.width) -
                           PixelsFromTwips(kRightMarginTwips, dpi_));
  const ColumnsPagePlaces page = LayOutColumnsPage(placed[WindowControlIndex(kColumnBlocksBox)],
                                                   filter_size_, count_size_, save_size_, gap_);
  placed[WindowControlIndex(kFilterBox)] = page.filter;
  placed[WindowControlIndex(kColumnCountLine)] = page.count;
  placed[WindowControlIndex(kSaveCsvButton)] = page.save;
  placed[SlotOf(kColumnsGrid)] = page.grid;
  HDWP moves = BeginDeferWindowPos(static_cast<int>(controls_.size()));
  for (std::size_t slot = 0; slot < controls_.size(); ++slot) {
    const Rect& at = placed[slot];
    if (moves) {
      moves = DeferWindowPos(moves, controls_[slot], nullptr, at.left, at.top, at.width, at.height,
                             SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (!moves) MoveWindow(controls_[slot], at.left, at.top, at.width, at.height, TRUE);
  }
  if (moves) EndDeferWindowPos(moves);
  // A control moved over the place of another would otherwise keep that one's old pixels.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  ShowNote();
}

void MainWindow::ShowNote() {
  const HWND line = Control(kWarningLine);
  RECT place{};
  GetClientRect(line, &place);
  const HDC dc = GetDC(line);
  const HGDIOBJ old_font = SelectObject(dc, font_);
  const std::string fitted = FitNoteLine(Utf8Text(note_), place.right, [dc](std::string_view utf8) {
    const std::wstring text = WideFromUtf8(utf8);
    SIZE needed{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &needed);
    return static_cast<int>(needed.cx);
  });
  SelectObject(dc, old_font);
  ReleaseDC(line, dc);
  SetWindowTextW(line, WideFromUtf8(fitted).c_str());
}

void MainWindow::ShowPage(int page) {
  const bool columns = page == 1;
  ShowWindow(Control(kColumnBlocksBox), columns ? SW_HIDE : SW_SHOW);
  for (WindowControlId id : {kFilterBox, kColumnCountLine, kSaveCsvButton, kColumnsGrid}) {
    ShowWindow(Control(id), columns ? SW_SHOW : SW_HIDE);
  }
}

void MainWindow::Load(const std::optional<std::wstring>& folder) {
  if (folder) SetWindowTextW(Control(kFolderBox), folder->c_str());
  SetWindowTextW(window_, L"Colvane " COLVANE_VERSION_TEXT);
  // The restored window stands centred on its monitor; opened, it is maximised.
  // The smallest window: the design's size, where the controls' texts fit in it.
  RECT frame{0, 0, minimum_client_.width, minimum_client_.height};
  AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, 0, static_cast<UINT>(dpi_));
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int left = work.left + std::max(0L, (work.right - work.left - width) / 2);
  const int top = work.top + std::max(0L, (work.bottom - work.top - height) / 2);
  SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window_, SW_SHOWMAXIMIZED);
  UpdateWindow(window_);
  SetFocus(Control(kFolderBox));
}

int MainWindow::RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (RouteKey(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

bool MainWindow::RouteKey(const MSG& message) {
  if (message.message != WM_KEYDOWN || !IsChild(window_, message.hwnd)) return false;
  const int id = GetDlgCtrlID(message.hwnd);
  if (message.wParam == VK_TAB) {
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
    // Past the controls of the page not shown, and those greyed during a run.
    WindowControlId next = NextInWindowTabOrder(id, GetKeyState(VK_SHIFT) < 0);
    for (std::size_t step = 0; step < kWindowTabOrder.size(); ++step) {
      const HWND control = Control(next);
      if (IsWindowVisible(control) && IsWindowEnabled(control)) break;
      next = NextInWindowTabOrder(next, GetKeyState(VK_SHIFT) < 0);
    }
    SetFocus(Control(next));
    // As in a dialog, a text box reached by Tab has its text selected.
    if (next == kFolderBox) SendMessageW(Control(next), EM_SETSEL, 0, -1);
    return true;
  }
  // The grid takes Enter for opening its row.
  if (message.wParam == VK_RETURN && id != kColumnsGrid) {
    if (id == kFolderBox) {
      StartFolderRun();
    } else if (WindowControlIndex(id) < kWindowControls.size() &&
               kWindowControls[WindowControlIndex(id)].kind == WindowControlKind::Button) {
      SendMessageW(message.hwnd, BM_CLICK, 0, 0);
    }
    // Elsewhere Enter does nothing; the read-only boxes would only beep.
    return true;
  }
  return false;
}

std::wstring MainWindow::FolderText() const {
  const HWND box = Control(kFolderBox);
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
  return text;
}

WindowOptions MainWindow::Options() const {
  const auto ticked = [this](WindowControlId id) {
    return IsDlgButtonChecked(window_, id) == BST_CHECKED;
  };
  WindowOptions options;
  options.subfolders = ticked(kSubfoldersCheck);
  options.libraries = ticked(kLibrariesCheck);
  options.copy_failed = ticked(kCopyFailedCheck);
  options.details = ticked(kDetailsCheck);
  options.uses = ticked(kUsesCheck);
  return options;
}

void MainWindow::StartFolderRun() {
  // Enter in the folder box or a Start command that comes during a run is not a new run.
  if (running_) return;
  running_ = true;
  const WindowOptions chosen = Options();
  const RunOptions options = RunOptionsFor(Path(FolderText()), chosen, 0);
  focus_before_run_ = GetFocus();
  EnableRunControls(false);
  // A solution's or project's reports go beside it.
  const Path given = ResolveDriveRelative(TrimBlanks(options.folder));
  display_->BeginRun(IsWorkspaceFile(given) ? given.parent_path() : given);
  feed_ = std::make_unique<RunFeed>();
  SetTimer(window_, kRunTimer, kRunTimerMilliseconds, nullptr);
  const HWND window = window_;
  run_thread_ = std::thread([this, window, options, chosen, &feed = *feed_] {
    try {
      // The grid always has the details; "Also write column details
      // (ex_cols.csv)" decides only whether the CSV is written (the CSV
      // only; colvane-cli offers the JSON too).
      WindowDetails details(chosen.details,
                            [&feed](std::string_view rows) { feed.ShowGridRows(rows); });
      RunOptions run_options = options;
      Workspace workspace;
      if (const Path file = TrimBlanks(options.folder); IsWorkspaceFile(file)) {
        workspace = ReadWorkspace(files_, file, "");
        run_options.folder = workspace.folder;
        run_options.projects = std::move(workspace.projects);
      }
      if (workspace.status.ok()) {
        StartViewedRun(run_options, files_, feed, {&details});
      } else {
        feed.ShowError(workspace.status.error);
      }
    } catch (const std::exception& failure) {
      // Nothing of the run may end the program; the user learns that it stopped.
      feed.ShowError(std::string("The run stopped: ") + failure.what());
    }
    PostMessageW(window, kRunEndedMessage, 0, 0);
  });
}

void MainWindow::FinishRun() {
  run_thread_.join();
  display_->Take(feed_->TakeEvents(), feed_->Counters());
  feed_.reset();
  // Going, the window need not show the rest.
  if (!close_after_run_) display_->EndRun();
  if (!display_->BoxesBehind()) KillTimer(window_, kRunTimer);
  if (!close_after_run_) {
    for (const RunEvent& box : display_->TakeMessageBoxes()) {
      const bool error = box.kind == RunEvent::Kind::Error;
      MessageBoxW(window_, box.text.c_str(), error ? kApplicationTitle : box.title.c_str(),
                  MB_OK | (error ? MB_ICONSTOP : MB_ICONINFORMATION));
      // Closed while the box was open: the window goes with it.
      if (close_after_run_) break;
    }
  }
  running_ = false;
  if (close_after_run_) {
    DestroyWindow(window_);
    return;
  }
  EnableRunControls(true);
  if (IsChild(window_, focus_before_run_)) SetFocus(focus_before_run_);
}

void MainWindow::EnableRunControls(bool enabled) {
  // The folder box stays readable and focusable; only its text is fixed.
  SendMessageW(Control(kFolderBox), EM_SETREADONLY, !enabled, 0);
  for (WindowControlId id : {kStartButton, kBrowseButton, kSubfoldersCheck, kLibrariesCheck,
                             kCopyFailedCheck, kDetailsCheck, kUsesCheck}) {
    // A control that is greyed while it has the focus would leave Tab nowhere to start from.
    if (!enabled && GetFocus() == Control(id)) SetFocus(Control(kFileLinesBox));
    EnableWindow(Control(id), enabled);
  }
}

void MainWindow::Browse() {
  ComReference<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(dialog.Receive())))) {
    MessageBoxW(window_, L"The folder chooser is not available; type the folder instead.",
                kApplicationTitle, MB_OK | MB_ICONSTOP);
    return;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(kFolderDialogTitle);
  const std::wstring typed = FolderText();
  if (!typed.empty() && IsFolder(typed)) {
    ComReference<IShellItem> start;
    if (SUCCEEDED(
            SHCreateItemFromParsingName(typed.c_str(), nullptr, IID_PPV_ARGS(start.Receive())))) {
      dialog->SetFolder(start.operator->());
    }
  }
  if (FAILED(dialog->Show(window_))) return;  // cancelled
  ComReference<IShellItem> chosen;
  if (FAILED(dialog->GetResult(chosen.Receive()))) return;
  PWSTR path = nullptr;
  if (SUCCEEDED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
    SetWindowTextW(Control(kFolderBox), path);
    CoTaskMemFree(path);
  }
}

void MainWindow::TakeDrop(HDROP drop) {
  // One folder, or a PowerBuilder solution or project, names the run; several
  // things dropped at once, or any other file, name none.
  if (!running_ && DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    std::wstring name(length + 1, L'\0');
    name.resize(DragQueryFileW(drop, 0, name.data(), length + 1));
    if (IsFolder(name) || IsWorkspaceFile(Path(name))) {
      SetWindowTextW(Control(kFolderBox), name.c_str());
    }
  }
  DragFinish(drop);
}

LRESULT MainWindow::ColourStatic(HDC dc, HWND control) {
  const int id = GetDlgCtrlID(control);
  if (id == kFileLinesBox || id == kColumnBlocksBox) {
    // Read-only boxes would be grey; these are for reading, so they keep the text background.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  COLORREF colour;
  if (id == kNoteLabel || id == kSecondsLabel) {
    colour = ColourRef(ReadableTextColour(RgbOf(face), kBlueOnLight, kBlueOnDark));
  } else if (id == kFileCountLabel) {
    colour = ColourRef(ReadableTextColour(RgbOf(face), kYellowOnLight, kYellowOnDark));
  } else {
    return DefWindowProcW(window_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(control));
  }
  SetTextColor(dc, colour);
  SetBkColor(dc, face);
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT CALLBACK MainWindow::WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  return self->Handle(message, wparam, lparam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wparam) == kFilterBox && HIWORD(wparam) == EN_CHANGE) {
        columns_page_->FilterChanged();
        return 0;
      }
      if (HIWORD(wparam) == BN_CLICKED) {
        switch (LOWORD(wparam)) {
          case kStartButton:
            StartFolderRun();
            return 0;
          case kCloseButton:
            SendMessageW(window_, WM_CLOSE, 0, 0);
            return 0;
          case kBrowseButton:
            if (!running_) Browse();
            return 0;
          case kSaveCsvButton:
            columns_page_->SaveAsCsv();
            return 0;
          default:
            break;
        }
      }
      break;
    case WM_CLOSE:
      // During a run, closing stops it after the source in hand; the window
      // goes when the run has stopped, which is at once.
      if (running_) {
        close_after_run_ = true;
        if (feed_) feed_->RequestStop();
        return 0;
      }
      DestroyWindow(window_);
      return 0;
    case WM_TIMER:
      if (wparam == kRunTimer) {
        if (feed_) display_->Take(feed_->TakeEvents(), feed_->Counters());
        display_->UpdateBoxesWhenDue();
        if (!feed_ && !display_->BoxesBehind()) KillTimer(window_, kRunTimer);
        return 0;
      }
      break;
    case kRunEndedMessage:
      FinishRun();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      const HWND window = window_;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      window_ = nullptr;
      return DefWindowProcW(window, message, wparam, lparam);
    }
    case WM_SETCURSOR:
      // The window works in the background and still takes the user's input.
      if (running_ && LOWORD(lparam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
        return TRUE;
      }
      break;
    case WM_DROPFILES:
      TakeDrop(reinterpret_cast<HDROP>(wparam));
      return 0;
    case WM_CTLCOLORSTATIC:
      return ColourStatic(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    case WM_NOTIFY: {
      const NMHDR& header = *reinterpret_cast<const NMHDR*>(lparam);
      if (header.hwndFrom == Control(kResultTabs) && header.code == TCN_SELCHANGE) {
        ShowPage(TabCtrl_GetCurSel(Control(kResultTabs)));
        return 0;
      }
      LRESULT result = 0;
      if (columns_page_ && columns_page_->Notify(header, result)) return result;
      break;
    }
    case WM_SIZE:
      if (minimum_client_.width > 0) Place();
      return 0;
    case WM_GETMINMAXINFO: {
      if (minimum_client_.width == 0) break;
      RECT frame{0, 0, minimum_client_.width, minimum_client_.height};
      AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, 0, static_cast<UINT>(dpi_));
      auto& limits = *reinterpret_cast<MINMAXINFO*>(lparam);
      limits.ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
      // On a screen smaller than the smallest window, the window passes its
      // edge rather than cut its controls.
      limits.ptMaxTrackSize.x = std::max(limits.ptMaxTrackSize.x, limits.ptMinTrackSize.x);
      limits.ptMaxTrackSize.y = std::max(limits.ptMaxTrackSize.y, limits.ptMinTrackSize.y);
      return 0;
    }
    case WM_DPICHANGED: {
      dpi_ = HIWORD(wparam);
      Measure(dpi_);
      const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SETTINGCHANGE:
      // A new message font, chosen in the system's settings.
      if (wparam == SPI_SETNONCLIENTMETRICS) {
        Measure(dpi_);
        Place();
      }
      break;
    case WM_ACTIVATE:
      // Back in the window, the focus returns to the control that had it.
      if (LOWORD(wparam) == WA_INACTIVE) {
        focus_before_deactivation_ = GetFocus();
      } else {
        const HWND focus = IsChild(window_, focus_before_deactivation_) ? focus_before_deactivation_
                                                                        : Control(kFolderBox);
        SetFocus(focus);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace colvane
