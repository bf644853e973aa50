// What the window lets through while a run holds its thread: the messages
// that keep it drawn and alive, never the user's keys and clicks, which are
// dropped so that nothing typed or clicked meanwhile is replayed after the run.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace colvane {

// Keyboard and mouse messages, client and non-client, and the wheel.
bool IsUserInput(UINT message);

// The user asked to close the window: its close button pressed, or Alt+F4.
// During a run this becomes a request to stop rather than dropped input.
bool IsCloseGesture(const MSG& message);

// The system commands a busy window still carries out: minimise, maximise,
// restore and close. Moving, sizing and the window menu would start a modal
// loop of their own inside the run.
bool SystemCommandAllowedDuringRun(WPARAM command);

}  // namespace colvane
