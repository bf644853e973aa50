// The processes that leave files behind them: this one's id, which a
// temporary's name holds, and whether the process of an id still runs.
#pragma once

#include <cstdint>

namespace colvane {

std::uint64_t CurrentProcessId();

// Whether the process of that id still runs. Where the system cannot tell, it
// counts as running: its files stay.
bool ProcessRuns(std::uint64_t id);

}  // namespace colvane
