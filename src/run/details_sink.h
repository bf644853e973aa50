// Where a run sends the details of each DataWindow (ex_cols.csv, ex_cols.json, ex_refs.csv)
// when they are asked for. The writer lives outside the core, which needs only
// this interface; a run without details has no sink.
#pragma once

#include <string>
#include <string_view>

#include "analysis/column_details.h"
#include "platform/file_services.h"
#include "platform/local_time.h"

namespace colvane {

// One DataWindow's lines of each details report, made ahead of the run's turn.
struct RenderedDetails {
  std::string csv;
  std::string json;
  std::string refs;  // ex_refs.csv
};

class DetailsSink {
 public:
  virtual ~DetailsSink() = default;

  // The run has checked its folder and is about to read its sources. On
  // failure the message names the report and the reason; the run writes nothing.
  virtual bool Begin(FileServices& files, const Path& folder, WallTime start,
                     std::string& message) = 0;
  // Makes a listed DataWindow's lines; `file` and `datawindow` are the names
  // the other reports give. Called from the run's workers, several at once:
  // it reads nothing that the run changes.
  virtual void Render(std::string_view file, std::string_view datawindow,
                      const DataWindowText& details, RenderedDetails& rendered) const = 0;
  // A listed DataWindow's lines, in the run's order.
  virtual void AddDataWindow(const RenderedDetails& rendered) = 0;
  // A source whose table block could not be cut out.
  virtual void AddFailed(std::string_view file) = 0;
  // The last source is taken: the details may be completed and made durable
  // while the run writes its other reports. Finish does it if this was not called.
  virtual void Seal(WallTime end) { (void)end; }
  // Before the other reports are put in place: the details are complete and
  // on the disk, so that all the run's renames come one after another. On
  // failure the message names the report and the reason.
  virtual bool Ready(WallTime end, std::string& message) {
    (void)end;
    (void)message;
    return true;
  }
  // After the other reports are in place: the details are put beside them.
  virtual bool Finish(WallTime end, std::string& message) = 0;
  // The run stopped or failed: nothing of this run is left.
  virtual void Abandon() = 0;
};

}  // namespace colvane
