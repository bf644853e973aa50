// The handlers only store a number: nothing else is safe in a signal handler,
// and the run asks for it between its steps.
#include "cli/stop_signals.h"

#include <atomic>
#include <csignal>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace colvane {
namespace {

std::atomic<int> stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

#ifdef _WIN32
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      stop_signal = SIGINT;
      return TRUE;
    case CTRL_BREAK_EVENT:
      stop_signal = SIGBREAK;
      return TRUE;
    case CTRL_CLOSE_EVENT:
      // The system ends the process as soon as this returns: wait here while
      // the run cleans up and exits (Windows gives it a few seconds).
      stop_signal = 1;
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}
#else
void OnStopSignal(int signal) { stop_signal = signal; }
#endif

}  // namespace

void CatchStopSignals() {
#ifdef _WIN32
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Reads and writes under way go on; the run looks at the flag between steps.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal ignored on entry (nohup, a background job of a script) stays
    // ignored, as the caller asked.
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
#endif
}

int StopSignal() { return stop_signal.load(); }

}  // namespace colvane
