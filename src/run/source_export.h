// Writing every source entry of libraries out as the IDE exports them, into
// OUTDIR/LIBRARY.pbl.src/NAME, so that sources reach source control without the IDE.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/file_services.h"
#include "run/run_sink.h"

namespace colvane {

struct ExportTotals {
  std::int64_t written = 0;  // export files written
  std::int64_t problems =
      0;                 // libraries or entries that could not be read or written, warned about
  bool stopped = false;  // a stop was asked for; what was written stays
};

// Each library's source entries (all kinds: .srd, .srw, .sru, ...) in its name
// order. An entry whose name is no plain file name is refused, so that
// nothing is written outside `out_folder`; every problem is a warning naming
// the library, the entry and the reason, told to `sink`, and the export goes
// on. `stop_requested` is asked before each library and each entry.
ExportTotals ExportLibrarySources(FileServices& files, const Path& out_folder,
                                  const std::vector<Path>& libraries, RunSink& sink,
                                  const std::function<bool()>& stop_requested = {});

}  // namespace colvane
