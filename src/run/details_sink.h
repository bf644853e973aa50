// Where a run sends the details of each DataWindow (ex_cols.csv, ex_cols.json)
// when they are asked for. The writer lives outside the core, which needs only
// this interface; a run without details has no sink.
#pragma once

#include <string>
#include <string_view>

#include "analysis/column_details.h"
#include "platform/file_services.h"
#include "platform/local_time.h"

namespace colvane {

class DetailsSink {
 public:
  virtual ~DetailsSink() = default;

  // The run has checked its folder and is about to read its sources. On
  // failure the message names the report and the reason; the run writes nothing.
  virtual bool Begin(FileServices& files, const Path& folder, WallTime start,
                     std::string& message) = 0;
  // A listed DataWindow, in the run's order; `file` and `datawindow` are the
  // names the other reports give.
  virtual void AddDataWindow(std::string_view file, std::string_view datawindow,
                             const DataWindowText& details) = 0;
  // A source whose table block could not be cut out.
  virtual void AddFailed(std::string_view file) = 0;
  // After the other reports are in place: the details are put beside them.
  virtual bool Finish(WallTime end, std::string& message) = 0;
  // The run stopped or failed: nothing of this run is left.
  virtual void Abandon() = 0;
};

}  // namespace colvane
