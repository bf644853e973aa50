// ex_cols.csv and ex_cols.json written as a run goes, DataWindow by
// DataWindow, into temporaries that are renamed into place at its end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "run/details_sink.h"

namespace colvane {

inline constexpr std::string_view kDetailsCsvName = "ex_cols.csv";
inline constexpr std::string_view kDetailsJsonName = "ex_cols.json";

class DetailsWriter : public DetailsSink {
 public:
  DetailsWriter(bool csv, bool json) : csv_(csv), json_(json) {}
  ~DetailsWriter() override { Abandon(); }

  bool Begin(FileServices& files, const Path& folder, WallTime start,
             std::string& message) override;
  void Render(std::string_view file, std::string_view datawindow, const DataWindowText& details,
              RenderedDetails& rendered) const override;
  void AddDataWindow(const RenderedDetails& rendered) override;
  void AddFailed(std::string_view file) override;
  bool Finish(WallTime end, std::string& message) override;
  void Abandon() override;

 private:
  // One report: its temporary, and the text not yet written to it.
  struct Output {
    Path path;
    Path temporary;
    std::unique_ptr<ReportFile> file;
    std::string pending;
    FileStatus status;
  };

  bool Open(Output& output, const Path& path, std::string& message);
  // Writes what is pending once there is enough of it (or all of it, at the end).
  void Flush(Output& output, bool all);

  bool csv_;
  bool json_;
  FileServices* files_ = nullptr;
  Path folder_;
  std::vector<Output> outputs_;  // the CSV first, when asked for
  std::vector<std::string> failed_;
  bool first_datawindow_ = true;
};

}  // namespace colvane
