// Report writing: temporaries, then renames, with the earlier ex_cols.txt
// kept until the pair is in place.
#include "run/report_writer.h"

#include <array>
#include <vector>

#include "platform/path_text.h"
#include "platform/temporary_name.h"

namespace colvane {
namespace {

// The files this call has made and not yet put in place; removed when the
// call returns, by whatever path (an exception included).
class Temporaries {
 public:
  explicit Temporaries(FileServices& files) : files_(files) {}
  Temporaries(const Temporaries&) = delete;
  Temporaries& operator=(const Temporaries&) = delete;
  ~Temporaries() {
    for (const Path& path : paths_) files_.RemoveFile(path);
  }
  void Add(const Path& path) { paths_.push_back(path); }
  // The file is gone from under that name (renamed) or must be kept.
  void Drop(const Path& path) { std::erase(paths_, path); }

 private:
  FileServices& files_;
  std::vector<Path> paths_;
};

template <typename Lines>
FileStatus WriteLines(FileServices& files, Temporaries& temporaries, const Path& path,
                      const Lines& lines) {
  FileStatus status;
  auto report = files.OpenReportFile(path, status);
  if (report == nullptr) return status;
  temporaries.Add(path);
  for (const auto& line : lines) {
    status = report->WriteReportLine(line);
    if (!status.ok()) return status;
  }
  return report->CloseReportFile();
}

ReportsResult Failure(const Path& report, const FileStatus& status) {
  return {false, "Could not write " + MessageText(report) + ": " + status.error};
}

ReportsResult Stopped() { return {false, "", true}; }

}  // namespace

ReportsResult WriteReports(FileServices& files, const Path& folder, const ReportTexts& reports,
                           const RunTimes& times, const std::function<bool()>& stop_requested) {
  auto stopped = [&stop_requested] { return stop_requested && stop_requested(); };
  const Path ex_cols = folder / kExColsName;
  const Path processed = folder / kFilesProcessedName;
  const Path ex_cols_temp = TemporaryPath(ex_cols);
  const Path processed_temp = TemporaryPath(processed);
  Temporaries temporaries(files);

  if (stopped()) return Stopped();
  const std::array<std::string_view, 1> ex_cols_lines{reports.ex_cols};
  if (FileStatus status = WriteLines(files, temporaries, ex_cols_temp, ex_cols_lines);
      !status.ok()) {
    return Failure(ex_cols, status);
  }
  if (stopped()) return Stopped();
  // The file lines are written from `processed` itself, not from a copy: at
  // the end of a large run it is one of the largest blocks in memory.
  const std::array<std::string, 4> totals = TotalLines(reports.files_processed, times);
  const std::array<std::string_view, 5> processed_lines{reports.processed, totals[0], totals[1],
                                                        totals[2], totals[3]};
  if (FileStatus status = WriteLines(files, temporaries, processed_temp, processed_lines);
      !status.ok()) {
    return Failure(processed, status);
  }
  if (stopped()) return Stopped();

  // The earlier ex_cols.txt under a second name until FilesProcessed.txt is
  // in place, so that it can be put back. Where the file system has no second
  // names it cannot; it is never moved aside, since what stands under that
  // name may be anything (a folder in the way fails the rename below instead).
  const Path earlier = TemporaryPath(ex_cols);
  const FileStatus kept = files.LinkFile(ex_cols, earlier);
  if (kept.ok()) temporaries.Add(earlier);

  if (FileStatus status = files.RenameFile(ex_cols_temp, ex_cols); !status.ok()) {
    return Failure(ex_cols, status);
  }
  temporaries.Drop(ex_cols_temp);
  if (FileStatus status = files.RenameFile(processed_temp, processed); !status.ok()) {
    // Both reports as they were: the earlier ex_cols.txt back in its place,
    // or, when there was none, none.
    ReportsResult failure = Failure(processed, status);
    if (kept.not_found) {
      files.RemoveFile(ex_cols);
    } else if (!kept.ok()) {
      failure.message += "; " + NameText(ex_cols) + " is this run's (" + kept.error + ")";
    } else if (FileStatus back = files.RenameFile(earlier, ex_cols); back.ok()) {
      temporaries.Drop(earlier);
    } else {
      temporaries.Drop(earlier);  // kept under that name rather than lost
      failure.message += "; the earlier " + std::string(kExColsName) + " is kept as " +
                         NameText(earlier) + " (" + back.error + ")";
    }
    return failure;
  }
  temporaries.Drop(processed_temp);
  // Once, after both renames: the time between them stays as short as it can.
  files.FlushFolder(folder);
  return {};
}

}  // namespace colvane
