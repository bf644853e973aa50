// The one way out of a run: a sink takes the run's events, in listing order on
// the run's own thread, and makes of them what it writes or shows.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "run/run_events.h"

namespace colvane {

// What a sink made of a source ahead of the run's turn, on a worker thread,
// so that the run's own thread only appends it: a part for each report the
// sink writes (four at most); their room is kept from source to source.
struct PreparedText {
  // Room a part keeps from source to source; beyond it, EmptyPart gives the
  // room back, so that every slot that once held a large DataWindow's
  // details does not go on holding as much.
  static constexpr size_t kKeptRoom = size_t{16} << 10;

  std::array<std::string, 4> parts;
  std::string& Part(size_t index) { return parts.at(index); }
  // The part emptied for a new source.
  std::string& EmptyPart(size_t index) {
    std::string& part = parts.at(index);
    if (part.capacity() > kKeptRoom) {
      std::string().swap(part);
    } else {
      part.clear();
    }
    return part;
  }
  std::string_view operator[](size_t index) const { return parts.at(index); }
};

// A source as a sink may prepare it on a worker: read, and analysed.
struct SourceToPrepare {
  std::string_view report_name;
  const SourceAnalysis& analysis;
};

// A report written whole to its temporary and on the disk, to be renamed into place.
struct StagedFile {
  Path temporary;
  Path destination;
};

// The calls of a run, in this order: any Warning of the listing; Begin; for
// each source SourceTaken, its warnings, Source; after the last source, the
// warnings of DataWindow names in more than one place, then Seal and Stage; End, always, whatever
// came before (a run refused before Begin calls End alone). Every call but Prepare comes from the
// run's own thread.
class RunSink {
 public:
  virtual ~RunSink() = default;

  // The parts of each DataWindow's details the sink reads: the run's
  // analysis then reads them too, and no other.
  virtual DetailsNeeds NeedsDetails() const { return {}; }

  // The run is about to take its sources. A sink that cannot take them (a
  // report that cannot be made) refuses with the reason; the run then ends
  // with ReportsFailed, and writes nothing.
  virtual std::optional<RunError> Begin(const RunStart& start) {
    (void)start;
    return std::nullopt;
  }
  // On the run's workers, several at once, each with its own `text`: reads
  // nothing that the run's thread changes. Called for every source that was read.
  virtual void Prepare(const SourceToPrepare& source, PreparedText& text) const {
    (void)source;
    (void)text;
  }
  virtual void Taken(const SourceTaken& taken) { (void)taken; }
  virtual void Warning(const RunWarning& warning) { (void)warning; }
  // `prepared` is what Prepare made of it; empty for a source that was not read.
  virtual void Source(const SourceEvent& source, const PreparedText& prepared) {
    (void)source;
    (void)prepared;
  }

  // The last source is taken: a sink may finish its reports while the others do theirs.
  virtual void Seal(const RunTimes& times) { (void)times; }
  // Writes every report of this sink in full to a temporary, on the disk, and
  // names them in `staged` in the order they are to be put in place. The run
  // renames them all, or none (see CommitStagedFiles).
  virtual std::optional<RunError> Stage(const RunTimes& times, std::vector<StagedFile>& staged) {
    (void)times;
    (void)staged;
    return std::nullopt;
  }
  // After every sink has staged its reports: the counts this sink adds to the
  // run's totals (the DataWindows nothing uses, say).
  virtual void AddToTotals(RunTotals& totals) const { (void)totals; }
  // The run is over. Whatever temporaries of this sink were not put in place go.
  virtual void End(const RunEnd& end) { (void)end; }
};

}  // namespace colvane
