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

#include "run/run_sink.h"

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

// A sink of a run: each listed DataWindow's rows are made on the run's
// workers (Prepare); the run's thread only appends them.
class DetailsWriter : public RunSink {
 public:
  // ex_refs.csv goes with ex_cols.csv unless asked for on its own: the
  // window's details check box asks for both with its one choice.
  DetailsWriter(bool csv, bool json) : DetailsWriter(csv, json, csv) {}
  DetailsWriter(bool csv, bool json, bool refs, size_t piece_bytes = kDetailsPiece,
                size_t sync_bytes = kDetailsSyncEvery)
      : csv_(csv), json_(json), refs_(refs), piece_bytes_(piece_bytes), sync_bytes_(sync_bytes) {}
  ~DetailsWriter() override { Abandon(); }

  // ex_cols.csv and ex_cols.json carry the SQL; ex_cols.json and ex_refs.csv the references.
  DetailsNeeds NeedsDetails() const override { return {true, csv_ || json_, json_ || refs_}; }
  std::optional<RunError> Begin(const RunStart& start) override;
  void Prepare(const SourceToPrepare& source, PreparedText& text) const override;
  void Source(const SourceEvent& source, const PreparedText& prepared) override;
  void Seal(const RunTimes& times) override;
  std::optional<RunError> Stage(const RunTimes& times, std::vector<StagedFile>& staged) override;
  void End(const RunEnd& end) override;

  // Stops the writers; the temporaries not handed to the run's commit go.
  void Abandon();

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

  std::optional<RunError> Open(Output& output, const Path& path);
  void AddDataWindow(const PreparedText& prepared);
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
  std::vector<std::unique_ptr<Output>> outputs_;  // in the order of Report, those asked for
  Output* json_output_ = nullptr;
  std::vector<std::string> failed_;
  bool first_datawindow_ = true;
};

}  // namespace colvane
