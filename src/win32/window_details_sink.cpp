// The grid's rows are the lines of ex_cols.csv, made once by the details
// writer on the run's workers, whether the file is written or not.
#include "win32/window_details_sink.h"

namespace colvane {

bool WindowDetailsSink::Begin(FileServices& files, const Path& folder, WallTime start,
                              std::string& message) {
  return !write_csv_ || csv_.Begin(files, folder, start, message);
}

void WindowDetailsSink::Render(std::string_view file, std::string_view datawindow,
                               const DataWindowText& details, RenderedDetails& rendered) const {
  csv_.Render(file, datawindow, details, rendered);
}

void WindowDetailsSink::AddDataWindow(const RenderedDetails& rendered) {
  feed_.ShowGridRows(rendered.csv);
  if (write_csv_) csv_.AddDataWindow(rendered);
}

void WindowDetailsSink::AddFailed(std::string_view file) {
  if (write_csv_) csv_.AddFailed(file);
}

void WindowDetailsSink::Seal(WallTime end) {
  if (write_csv_) csv_.Seal(end);
}

bool WindowDetailsSink::Finish(WallTime end, std::string& message) {
  return !write_csv_ || csv_.Finish(end, message);
}

void WindowDetailsSink::Abandon() {
  if (write_csv_) csv_.Abandon();
}

}  // namespace colvane
