// ex_cols.csv, ex_cols.json and ex_refs.csv written as a run goes,
// DataWindow by DataWindow, into temporaries that are renamed into place at its end.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "run/details_sink.h"

namespace colvane {

inline constexpr std::string_view kDetailsCsvName = "ex_cols.csv";
inline constexpr std::string_view kDetailsJsonName = "ex_cols.json";

// Writes reach a report in pieces of about this size, so that memory stays
// bounded whatever the folder holds.
inline constexpr size_t kDetailsPiece = size_t{1} << 20;
// A report's writer puts its text on the disk each time this much more is
// written, while the run goes on, rather than all of it when the run ends:
// on a disk with a cache of its own, the final flush takes about as long as
// the text it finds there, and the details are many times the other reports.
inline constexpr size_t kDetailsSyncEvery = size_t{8} << 20;

class DetailsWriter : public DetailsSink {
 public:
  // ex_refs.csv goes with ex_cols.csv unless asked for on its own: the
  // window's details check box asks for both with its one choice.
  DetailsWriter(bool csv, bool json) : DetailsWriter(csv, json, csv) {}
  DetailsWriter(bool csv, bool json, bool refs, size_t piece_bytes = kDetailsPiece,
                size_t sync_bytes = kDetailsSyncEvery)
      : csv_(csv), json_(json), refs_(refs), piece_bytes_(piece_bytes), sync_bytes_(sync_bytes) {}
  ~DetailsWriter() override { Abandon(); }

  bool Begin(FileServices& files, const Path& folder, WallTime start,
             std::string& message) override;
  void Render(std::string_view file, std::string_view datawindow, const DataWindowText& details,
              RenderedDetails& rendered) const override;
  void AddDataWindow(const RenderedDetails& rendered) override;
  void AddFailed(std::string_view file) override;
  void Seal(WallTime end) override;
  bool Ready(WallTime end, std::string& message) override;
  bool Finish(WallTime end, std::string& message) override;
  void Abandon() override;

 private:
  // One report: its temporary, and a thread of its own that writes the text
  // handed to it and closes the file, so that the run never waits for the disk
  // while there is room to hand over more.
  enum class Report { Csv, Json, Refs };
  struct Output {
    Report report = Report::Csv;
    Path path;
    Path temporary;
    std::string pending;  // the run's: text not handed over yet

    std::mutex mutex;  // guards the fields from here down to `abandoned`
    std::condition_variable changed;
    std::deque<std::string> pieces;  // handed over, not yet written
    std::vector<std::string> spare;  // written pieces, their room kept for later ones
    bool sealed = false;             // the last piece is handed over: close the file
    bool abandoned = false;          // stop at once, close nothing

    // The writer thread's until it is joined.
    std::unique_ptr<ReportFile> file;
    FileStatus status;
    std::thread writer;
  };

  bool Open(Output& output, const Path& path, std::string& message);
  // Hands the pending text to the writer once there is enough of it (or all of it).
  void Flush(Output& output, bool all);
  void Write(Output& output) const;
  // Waits for every writer thread to end.
  void Join();

  bool csv_;
  bool json_;
  bool refs_;
  size_t piece_bytes_;
  size_t sync_bytes_;
  bool sealed_ = false;
  FileServices* files_ = nullptr;
  Path folder_;
  std::vector<std::unique_ptr<Output>> outputs_;  // in the order of Report, those asked for
  Output* json_output_ = nullptr;
  std::vector<std::string> failed_;
  bool first_datawindow_ = true;
};

}  // namespace colvane
