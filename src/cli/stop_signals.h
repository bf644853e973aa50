// Ctrl-C and its kin stop a run instead of killing the program, so that the
// run can remove its temporaries and leave the earlier reports as they were.
#pragma once

namespace colvane {

// From now on SIGINT, SIGTERM and SIGHUP (on Windows Ctrl-C, Ctrl-Break and
// the console window's closing) only record that a stop was asked for. A
// signal that was ignored when the program started stays ignored.
void CatchStopSignals();

// The signal that asked for a stop (SIGINT 2, SIGHUP 1, SIGTERM 15; on
// Windows Ctrl-C counts as 2, Ctrl-Break as 21, closing the console as 1), or
// 0 while none came.
int StopSignal();

}  // namespace colvane
