// WindowDetails: the details sink of a run started from a window. It makes
// every DataWindow's rows for the window's grid, and writes ex_cols.csv when
// the user asked for it.
#pragma once

#include <mutex>
#include <string>

#include "run/details_writer.h"

namespace colvane {

class WindowDetails : public DetailsSink {
 public:
  // `write_csv`: ex_cols.csv is written as well.
  explicit WindowDetails(bool write_csv) : write_csv_(write_csv) {}

  bool Begin(FileServices& files, const Path& folder, WallTime start,
             std::string& message) override;
  void Render(std::string_view file, std::string_view datawindow, const DataWindowText& details,
              RenderedDetails& rendered) const override;
  void AddDataWindow(const RenderedDetails& rendered) override;
  void AddFailed(std::string_view file) override;
  void Seal(WallTime end) override;
  bool Finish(WallTime end, std::string& message) override;
  void Abandon() override;

  // The grid's rows (ex_cols.csv's lines) made since the last call. Any
  // thread may take them while the run adds more.
  std::string TakeRows();

 private:
  bool write_csv_;
  // Renders the CSV lines always; writes them only when write_csv_.
  DetailsWriter writer_{true, false};
  std::mutex mutex_;  // guards rows_
  std::string rows_;
};

}  // namespace colvane
