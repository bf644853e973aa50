// Processes on Windows: this one's id, and whether another still runs.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/processes.h"

namespace colvane {

std::uint64_t CurrentProcessId() { return GetCurrentProcessId(); }

bool ProcessRuns(std::uint64_t id) {
  if (id > 0xFFFFFFFFu) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  CloseHandle(process);
  return !ended;
}

}  // namespace colvane
