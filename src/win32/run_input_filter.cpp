// Message ranges as winuser.h defines them; WM_MOUSELAST covers the wheel and
// the extra buttons, and the non-client range covers the caption's buttons.
#include "win32/run_input_filter.h"

namespace colvane {

bool IsUserInput(UINT message) {
  if (message >= WM_KEYFIRST && message <= WM_KEYLAST) return true;
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) return true;
  if (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK) return true;
  switch (message) {
    case WM_NCMOUSEHOVER:
    case WM_NCMOUSELEAVE:
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
    case WM_CONTEXTMENU:
    case WM_INPUT:
    case WM_POINTERDOWN:
    case WM_POINTERUP:
    case WM_POINTERUPDATE:
    case WM_TOUCH:
    case WM_GESTURE:
      return true;
    default:
      return false;
  }
}

bool IsCloseGesture(const MSG& message) {
  if (message.message == WM_NCLBUTTONDOWN) return message.wParam == HTCLOSE;
  return message.message == WM_SYSKEYDOWN && message.wParam == VK_F4;
}

bool SystemCommandAllowedDuringRun(WPARAM command) {
  switch (command & 0xFFF0) {
    case SC_MINIMIZE:
    case SC_MAXIMIZE:
    case SC_RESTORE:
    case SC_CLOSE:
      return true;
    default:
      return false;
  }
}

}  // namespace colvane
