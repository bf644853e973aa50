// WindowDetailsSink: the details of a run from the window. Every listed
// DataWindow's rows go to the window's grid; ex_cols.csv is written only
// when the user asked for it.
#pragma once

#include "run/details_writer.h"
#include "win32/run_feed.h"

namespace colvane {

class WindowDetailsSink : public DetailsSink {
 public:
  WindowDetailsSink(RunFeed& feed, bool write_csv) : feed_(feed), write_csv_(write_csv) {}

  bool Begin(FileServices& files, const Path& folder, WallTime start,
             std::string& message) override;
  void Render(std::string_view file, std::string_view datawindow, const DataWindowText& details,
              RenderedDetails& rendered) const override;
  void AddDataWindow(const RenderedDetails& rendered) override;
  void AddFailed(std::string_view file) override;
  void Seal(WallTime end) override;
  bool Finish(WallTime end, std::string& message) override;
  void Abandon() override;

 private:
  RunFeed& feed_;
  bool write_csv_;
  // Makes the CSV rows for the grid in any case; writes them when write_csv_.
  DetailsWriter csv_{true, false};
};

}  // namespace colvane
