// Which messages a busy window drops, turns into a stop, or still handles.
#include "win32/run_input_filter.h"

#include <gtest/gtest.h>

namespace colvane {
namespace {

// WM_CONTEXTMENU is matched by the switch in IsUserInput; the other inputs here fall in its
// keyboard, mouse or non-client mouse range.
TEST(RunInputFilter, DropsKeysAndClicksAndKeepsWhatDrawsTheWindow) {
  for (UINT input :
       {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSCHAR, WM_DEADCHAR, WM_LBUTTONDOWN,
        WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_MOUSEMOVE, WM_MOUSEWHEEL, WM_MOUSEHWHEEL,
        WM_XBUTTONDOWN, WM_NCLBUTTONDOWN, WM_NCRBUTTONUP, WM_NCMOUSEMOVE, WM_CONTEXTMENU}) {
    EXPECT_TRUE(IsUserInput(input)) << std::hex << input;
  }
  // The key range ends at WM_KEYLAST (0x109), so WM_COMMAND (0x111), WM_SYSCOMMAND (0x112) and
  // WM_TIMER (0x113) lie just past it and must stay out.
  for (UINT kept : {WM_PAINT, WM_TIMER, WM_CLOSE, WM_NULL, WM_SIZE, WM_SETTEXT, WM_GETTEXT,
                    WM_DPICHANGED, WM_DROPFILES, WM_SYSCOMMAND, WM_COMMAND, WM_ACTIVATE, WM_NCPAINT,
                    WM_ERASEBKGND, WM_SETCURSOR}) {
    EXPECT_FALSE(IsUserInput(kept)) << std::hex << kept;
  }
}

// Both gestures are also user input to IsUserInput, so code that uses the two has to ask
// IsCloseGesture first or the gesture is dropped.
TEST(RunInputFilter, TheCloseButtonAndAltF4AreCloseGestures) {
  struct Case {
    UINT message;
    WPARAM wparam;
    bool closes;
  };
  // F4 arrives as WM_SYSKEYDOWN only while Alt is held, hence the plain WM_KEYDOWN row is no
  // gesture.
  const Case cases[] = {
      {WM_NCLBUTTONDOWN, HTCLOSE, true},    {WM_SYSKEYDOWN, VK_F4, true},
      {WM_NCLBUTTONDOWN, HTCAPTION, false}, {WM_NCLBUTTONDOWN, HTMINBUTTON, false},
      {WM_KEYDOWN, VK_F4, false},           {WM_SYSKEYDOWN, VK_SPACE, false},
      {WM_NCLBUTTONUP, HTCLOSE, false},
  };
  for (const Case& c : cases) {
    MSG message{};
    message.message = c.message;
    message.wParam = c.wparam;
    EXPECT_EQ(IsCloseGesture(message), c.closes) << std::hex << c.message << " " << c.wparam;
  }
}

TEST(RunInputFilter, OnlyCommandsWithoutAModalLoopRunDuringARun) {
  // The system keeps the low four bits of the command for itself: SC_CLOSE | 2 is 0xF062, which
  // the mask 0xFFF0 turns back into 0xF060.
  for (WPARAM allowed : {SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CLOSE, SC_CLOSE | 2}) {
    EXPECT_TRUE(SystemCommandAllowedDuringRun(allowed)) << std::hex << allowed;
  }
  for (WPARAM refused : {SC_MOVE, SC_SIZE, SC_KEYMENU, SC_MOUSEMENU, SC_TASKLIST, SC_MOVE | 2}) {
    EXPECT_FALSE(SystemCommandAllowedDuringRun(refused)) << std::hex << refused;
  }
}

}  // namespace
}  // namespace colvane
