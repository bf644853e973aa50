// Processes on POSIX systems: this one's id, and whether another still runs.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/processes.h"

namespace colvane {

std::uint64_t CurrentProcessId() { return static_cast<std::uint64_t>(::getpid()); }

bool ProcessRuns(std::uint64_t id) {
  if (id == 0 || id > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())) return false;
  return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

}  // namespace colvane
