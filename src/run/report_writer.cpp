// Report writing: temporaries, then renames, with each earlier report kept
// until all of them are in place.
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
                           const RunTimes& times, const std::function<bool()>& stop_requested,
                           const std::vector<MoreReport>& more, const OtherReports& others) {
  auto stopped = [&stop_requested] { return stop_requested && stop_requested(); };
  // Every report with its temporary, in the order they are put in place.
  struct Staged {
    Path path;
    Path temporary;
    Path earlier = {};     // the earlier report's second name
    FileStatus kept = {};  // whether it has one
  };
  std::vector<Staged> staged;
  staged.push_back({folder / kExColsName, {}});
  staged.push_back({folder / kFilesProcessedName, {}});
  for (const MoreReport& report : more) staged.push_back({folder / report.name, {}});
  for (Staged& report : staged) report.temporary = TemporaryPath(report.path);
  Temporaries temporaries(files);

  if (stopped()) return Stopped();
  const std::array<std::string_view, 1> ex_cols_lines{reports.ex_cols};
  if (FileStatus status = WriteLines(files, temporaries, staged[0].temporary, ex_cols_lines);
      !status.ok()) {
    return Failure(staged[0].path, status);
  }
  if (stopped()) return Stopped();
  // The file lines are written from `processed` itself, not from a copy: at
  // the end of a large run it is one of the largest blocks in memory.
  const std::array<std::string, 4> totals = TotalLines(reports.files_processed, times);
  const std::array<std::string_view, 5> processed_lines{reports.processed, totals[0], totals[1],
                                                        totals[2], totals[3]};
  if (FileStatus status = WriteLines(files, temporaries, staged[1].temporary, processed_lines);
      !status.ok()) {
    return Failure(staged[1].path, status);
  }
  for (size_t i = 0; i < more.size(); ++i) {
    if (stopped()) return Stopped();
    // WriteReportLine ends the text's last line itself; an empty text stays empty.
    std::string_view text = more[i].text;
    if (text.ends_with("\r\n")) text.remove_suffix(2);
    std::vector<std::string_view> lines;
    if (!more[i].text.empty()) lines.push_back(text);
    Staged& report = staged[2 + i];
    if (FileStatus status = WriteLines(files, temporaries, report.temporary, lines); !status.ok()) {
      return Failure(report.path, status);
    }
  }
  if (stopped()) return Stopped();
  if (std::string message; others.ready && !others.ready(message)) return {false, message};
  FileStatus locked;
  const std::unique_ptr<FolderLock> lock = files.LockFolder(folder, locked);
  if (lock == nullptr) {
    return {false, "Could not lock " + MessageText(folder / kFolderLockName) + ": " + locked.error};
  }

  // Each earlier report but the last under a second name until the last is
  // in place, so that it can be put back. Where the file system has no second
  // names it cannot; it is never moved aside, since what stands under that
  // name may be anything (a folder in the way fails the rename below instead).
  for (size_t i = 0; i + 1 < staged.size(); ++i) {
    staged[i].earlier = TemporaryPath(staged[i].path);
    staged[i].kept = files.LinkFile(staged[i].path, staged[i].earlier);
    if (staged[i].kept.ok()) temporaries.Add(staged[i].earlier);
  }
  for (size_t i = 0; i < staged.size(); ++i) {
    if (FileStatus status = files.RenameFile(staged[i].temporary, staged[i].path); !status.ok()) {
      // Every report as it was: each earlier one back in its place, or, when
      // there was none, none.
      ReportsResult failure = Failure(staged[i].path, status);
      for (size_t j = 0; j < i; ++j) {
        const Staged& done = staged[j];
        if (done.kept.not_found) {
          files.RemoveFile(done.path);
        } else if (!done.kept.ok()) {
          failure.message +=
              "; " + NameText(done.path) + " is this run's (" + done.kept.error + ")";
        } else if (FileStatus back = files.RenameFile(done.earlier, done.path); back.ok()) {
          temporaries.Drop(done.earlier);
        } else {
          temporaries.Drop(done.earlier);  // kept under that name rather than lost
          failure.message += "; the earlier " + NameText(done.path.filename()) + " is kept as " +
                             NameText(done.earlier) + " (" + back.error + ")";
        }
      }
      return failure;
    }
    temporaries.Drop(staged[i].temporary);
  }
  // The earlier reports are of no more use: gone before the other renames, so
  // that a run killed during them leaves them behind less often.
  for (const Staged& report : staged) {
    if (!report.kept.ok()) continue;
    files.RemoveFile(report.earlier);
    temporaries.Drop(report.earlier);
  }
  if (std::string message; others.commit && !others.commit(message)) return {false, message};
  // Once, after the last rename: the time between them stays as short as it can.
  files.FlushFolder(folder);
  return {};
}

}  // namespace colvane
