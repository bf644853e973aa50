// The grid's rows are the CSV writer's lines, so that they are ex_cols.csv's
// rows whether or not the file is written.
#include "present/window_details.h"

#include <utility>

namespace colvane {

bool WindowDetails::Begin(FileServices& files, const Path& folder, WallTime start,
                          std::string& message) {
  return !write_csv_ || writer_.Begin(files, folder, start, message);
}

void WindowDetails::Render(std::string_view file, std::string_view datawindow,
                           const DataWindowText& details, RenderedDetails& rendered) const {
  writer_.Render(file, datawindow, details, rendered);
}

void WindowDetails::AddDataWindow(const RenderedDetails& rendered) {
  {
    const std::lock_guard lock(mutex_);
    rows_ += rendered.csv;
  }
  if (write_csv_) writer_.AddDataWindow(rendered);
}

void WindowDetails::AddFailed(std::string_view file) {
  if (write_csv_) writer_.AddFailed(file);
}

void WindowDetails::Seal(WallTime end) {
  if (write_csv_) writer_.Seal(end);
}

bool WindowDetails::Finish(WallTime end, std::string& message) {
  return !write_csv_ || writer_.Finish(end, message);
}

void WindowDetails::Abandon() {
  if (write_csv_) writer_.Abandon();
}

std::string WindowDetails::TakeRows() {
  std::string taken;
  const std::lock_guard lock(mutex_);
  std::swap(taken, rows_);
  return taken;
}

}  // namespace colvane
