// The controls stand at fixed places given in twips, converted at the
// monitor's DPI and laid out again when the window moves to a monitor of
// another DPI. Keys are routed by the message loop as a dialog routes them.
// A run goes on a thread of its own; the window's thread takes its events on
// a timer and so stays free for the user and the system throughout.
#include "win32/main_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <algorithm>
#include <exception>
#include <string>

#include "run/details_writer.h"
#include "run/folder_run.h"
#include "win32/readable_colour.h"
#include "win32/resource_ids.h"

namespace colvane {
namespace {

constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr const wchar_t* kFolderDialogTitle = L"Folder where .srd files exist";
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

DWORD StyleOf(ControlKind kind) {
  const DWORD child = WS_CHILD | WS_VISIBLE;
  switch (kind) {
    case ControlKind::Label:
      return child | SS_NOPREFIX | SS_LEFTNOWORDWRAP;
    case ControlKind::FolderBox:
      return child | WS_TABSTOP | ES_AUTOHSCROLL;
    case ControlKind::ResultsBox:
      return child | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
    case ControlKind::Button:
      return child | WS_TABSTOP | BS_PUSHBUTTON;
    case ControlKind::CheckBox:
      return child | WS_TABSTOP | BS_AUTOCHECKBOX;
  }
  return child;
}

const wchar_t* ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
      return WC_STATICW;
    case ControlKind::FolderBox:
    case ControlKind::ResultsBox:
      return WC_EDITW;
    case ControlKind::Button:
    case ControlKind::CheckBox:
      return WC_BUTTONW;
  }
  return WC_STATICW;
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

MainWindow::MainWindow(HINSTANCE instance, FileServices& files)
    : instance_(instance), files_(files) {}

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
  if (!RegisterClassExW(&window_class)) return false;

  // The caption before Load, as the window is made.
  CreateWindowExW(0, kWindowClassName, kApplicationTitle, kWindowStyle, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance_, this);
  if (!window_) return false;
  dpi_ = static_cast<int>(GetDpiForWindow(window_));
  CreateControls();
  LayOut(dpi_);
  display_ = std::make_unique<RunDisplay>(
      RunControls{Control(kFileCountLabel), Control(kSecondsLabel), Control(kWarningLine),
                  Control(kFileLinesBox), Control(kColumnBlocksBox)});
  DragAcceptFiles(window_, TRUE);
  return true;
}

void MainWindow::CreateControls() {
  for (std::size_t at = 0; at < kControls.size(); ++at) {
    const ControlLayout& layout = kControls[at];
    const DWORD extended =
        layout.kind == ControlKind::FolderBox || layout.kind == ControlKind::ResultsBox
            ? WS_EX_CLIENTEDGE
            : 0;
    DWORD style = StyleOf(layout.kind);
    // The file name ends a warning's path; the ellipsis goes before it.
    if (layout.id == kWarningLine) style |= SS_PATHELLIPSIS;
    controls_[at] = CreateWindowExW(
        extended, ClassOf(layout.kind), layout.text, style, 0, 0, 0, 0, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id)), instance_, nullptr);
  }
  // The default limits (32,767 characters) are far below a long path or a run's lines.
  for (ControlId box : {kFolderBox, kFileLinesBox, kColumnBlocksBox}) {
    SendMessageW(Control(box), EM_SETLIMITTEXT, 0, 0);
  }
  CheckDlgButton(window_, kCopyFailedCheck, BST_CHECKED);
}

void MainWindow::LayOut(int dpi) {
  const HFONT font = MessageFont(dpi);
  const HDC dc = GetDC(window_);
  const HGDIOBJ old_font = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // The box and the gap before a check box's text.
  const int check_room = GetSystemMetricsForDpi(SM_CXMENUCHECK, static_cast<UINT>(dpi)) +
                         2 * GetSystemMetricsForDpi(SM_CXEDGE, static_cast<UINT>(dpi));
  for (std::size_t at = 0; at < kControls.size(); ++at) {
    const ControlLayout& layout = kControls[at];
    const HWND control = controls_[at];
    PixelRect place = ToPixels(layout.place, dpi);
    const std::wstring text = layout.text;
    if (layout.kind == ControlKind::Label && !text.empty()) {
      const bool wraps = WrapsText(place.height, metrics.tmHeight);
      const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE) & ~LONG_PTR{SS_TYPEMASK};
      SetWindowLongPtrW(control, GWL_STYLE, style | (wraps ? SS_LEFT : SS_LEFTNOWORDWRAP));
      if (wraps) {
        RECT needed{0, 0, place.width, 0};
        DrawTextW(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        place = FitToText(place, needed.right, needed.bottom);
      } else {
        SIZE needed{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &needed);
        place = FitToText(place, needed.cx, 0);
      }
    } else if (layout.kind == ControlKind::CheckBox) {
      SIZE needed{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &needed);
      place = FitToText(place, needed.cx + check_room, 0);
    }
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    MoveWindow(control, place.left, place.top, place.width, place.height, TRUE);
  }
  SelectObject(dc, old_font);
  ReleaseDC(window_, dc);
  if (font_) DeleteObject(font_);
  font_ = font;
}

void MainWindow::Load(const std::optional<std::wstring>& folder) {
  if (folder) SetWindowTextW(Control(kFolderBox), folder->c_str());
  SetWindowTextW(window_, L"Colvane " COLVANE_VERSION_TEXT);
  // The restored window stands centred on its monitor; opened, it is maximised.
  RECT frame{0, 0, TwipsToPixels(kClientWidthTwips, dpi_), TwipsToPixels(kClientHeightTwips, dpi_)};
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
    const ControlId next = NextInTabOrder(id, GetKeyState(VK_SHIFT) < 0);
    SetFocus(Control(next));
    // As in a dialog, a text box reached by Tab has its text selected.
    if (next == kFolderBox) SendMessageW(Control(next), EM_SETSEL, 0, -1);
    return true;
  }
  if (message.wParam == VK_RETURN) {
    if (id == kFolderBox) {
      StartFolderRun();
    } else if (ControlIndex(id) < kControls.size() &&
               kControls[ControlIndex(id)].kind == ControlKind::Button) {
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

WindowChoices MainWindow::Choices() const {
  const auto ticked = [this](ControlId id) {
    return IsDlgButtonChecked(window_, id) == BST_CHECKED;
  };
  WindowChoices choices;
  choices.include_subfolders = ticked(kSubfoldersCheck);
  choices.read_libraries = ticked(kLibrariesCheck);
  choices.copy_failed = ticked(kCopyFailedCheck);
  choices.write_details = ticked(kDetailsCheck);
  return choices;
}

void MainWindow::StartFolderRun() {
  // Enter in the folder box or a Start command that comes during a run is not a new run.
  if (running_) return;
  running_ = true;
  const WindowChoices chosen = Choices();
  const RunOptions options = RunOptionsFor(FolderText(), chosen);
  focus_before_run_ = GetFocus();
  EnableRunControls(false);
  display_->BeginRun();
  feed_ = std::make_unique<RunFeed>();
  SetTimer(window_, kRunTimer, kRunTimerMilliseconds, nullptr);
  const HWND window = window_;
  run_thread_ = std::thread([this, window, options, chosen, &feed = *feed_] {
    try {
      // "Also write column details (ex_cols.csv)": the CSV only; colvane-cli offers the JSON too.
      DetailsWriter details(true, false);
      StartRun(options, {files_, feed, chosen.write_details ? &details : nullptr});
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
  for (ControlId id : {kStartButton, kBrowseButton, kSubfoldersCheck, kLibrariesCheck,
                       kCopyFailedCheck, kDetailsCheck}) {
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
  // One folder names the run; several things dropped at once, or a file, name none.
  if (!running_ && DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    std::wstring name(length + 1, L'\0');
    name.resize(DragQueryFileW(drop, 0, name.data(), length + 1));
    if (IsFolder(name)) SetWindowTextW(Control(kFolderBox), name.c_str());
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
    colour = kBlue;
  } else if (id == kFileCountLabel) {
    const Rgb amber = ReadableAmber({GetRValue(face), GetGValue(face), GetBValue(face)});
    colour = RGB(amber.red, amber.green, amber.blue);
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
    case WM_DPICHANGED: {
      dpi_ = HIWORD(wparam);
      LayOut(dpi_);
      const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SETTINGCHANGE:
      // A new message font, chosen in the system's settings.
      if (wparam == SPI_SETNONCLIENTMETRICS) LayOut(dpi_);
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
