// The column-detail reports of one run.
#include "reports/details_writer.h"

#include <exception>
#include <new>
#include <system_error>
#include <utility>

#include "platform/absolute_path.h"
#include "platform/path_text.h"
#include "platform/temporary_name.h"
#include "reports/details_reports.h"
#include "reports/references_report.h"

namespace colvane {
namespace {

// Pieces handed to a report's writer and not yet written: the run waits for
// room beyond this many, which bounds the memory a slow disk can take. As
// many as the writer syncs at once, so that the run goes on making text
// while the writer waits for the disk (on this project's build machine, 20 ms
// for 8 MB; with two pieces queued the run waited out most of each sync).
constexpr size_t kPiecesQueued = kDetailsSyncEvery / kDetailsPiece;

// What a writer thread does to its file: nothing it meets may end the
// program, so a failure of any kind becomes the report's failure.
template <typename Step>
FileStatus Guarded(Step step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    return FileStatus::Failed("not enough memory");
  } catch (const std::exception& failure) {
    return FileStatus::Failed(failure.what());
  }
}

RunError Failure(const Path& report, const FileStatus& status) {
  return {RunErrorKind::ReportNotWritten, report, status.error};
}

}  // namespace

std::optional<RunError> DetailsWriter::Open(Output& output, const Path& path) {
  output.path = path;
  output.temporary = TemporaryPath(path);
  output.file = files_->OpenReportFile(output.temporary, output.status);
  if (output.file == nullptr) {
    return Failure(path, output.status);
  }
  try {
    output.writer = std::thread([this, &output] { Write(output); });
  } catch (const std::system_error& failure) {
    return Failure(path, FileStatus::Failed(failure.what()));
  }
  return std::nullopt;
}

std::optional<RunError> DetailsWriter::Begin(const RunStart& start) {
  Abandon();
  files_ = &start.files;
  const Path& folder = start.folder;
  sealed_ = false;
  first_datawindow_ = true;
  failed_.clear();
  json_output_ = nullptr;
  const std::pair<bool, Report> wanted[] = {
      {csv_, Report::Csv}, {json_, Report::Json}, {refs_, Report::Refs}};
  for (const auto& [asked, report] : wanted) {
    if (!asked) continue;
    outputs_.push_back(std::make_unique<Output>());
    Output& output = *outputs_.back();
    output.report = report;
    const std::string_view name = report == Report::Csv    ? kDetailsCsvName
                                  : report == Report::Json ? kDetailsJsonName
                                                           : kReferencesCsvName;
    if (auto failed = Open(output, folder / name)) {
      Abandon();
      return failed;
    }
    switch (report) {
      case Report::Csv:
        output.pending += kUtf8ByteOrderMark;
        AppendDetailsCsvHeader(output.pending);
        break;
      case Report::Json:
        json_output_ = &output;
        AppendDetailsJsonBegin(NameText(AbsolutePath(folder)), start.start, output.pending);
        break;
      case Report::Refs:
        output.pending += kUtf8ByteOrderMark;
        AppendReferencesCsvHeader(output.pending);
        break;
    }
  }
  return std::nullopt;
}

void DetailsWriter::Write(Output& output) const {
  size_t unsynced = 0;
  std::unique_lock lock(output.mutex);
  for (;;) {
    output.changed.wait(
        lock, [&output] { return output.abandoned || output.sealed || !output.pieces.empty(); });
    if (output.abandoned) return;
    if (output.pieces.empty()) break;  // sealed, and all written
    std::string piece = std::move(output.pieces.front());
    output.pieces.pop_front();
    lock.unlock();
    // After a failure the rest is taken and dropped: the run learns of it at the end.
    if (output.status.ok()) {
      unsynced += piece.size();
      const bool sync = unsynced >= sync_bytes_;
      if (sync) unsynced = 0;
      output.status = Guarded([&] {
        FileStatus status = output.file->WriteReportLine(piece);
        return status.ok() && sync ? output.file->SyncReportFile() : status;
      });
    }
    piece.clear();
    lock.lock();
    output.spare.push_back(std::move(piece));
    output.changed.notify_all();
  }
  lock.unlock();
  if (output.status.ok()) output.status = Guarded([&] { return output.file->CloseReportFile(); });
  output.file.reset();
}

void DetailsWriter::Flush(Output& output, bool all) {
  if (output.pending.empty()) return;
  if (!all && output.pending.size() < piece_bytes_) return;
  // Every piece ends with a line end (a CSV row) or may take one (JSON
  // between two values), which WriteReportLine adds.
  if (output.pending.ends_with("\r\n")) output.pending.resize(output.pending.size() - 2);
  std::unique_lock lock(output.mutex);
  output.changed.wait(lock, [&output] { return output.pieces.size() < kPiecesQueued; });
  output.pieces.push_back(std::move(output.pending));
  output.pending.clear();
  if (!output.spare.empty()) {
    output.pending = std::move(output.spare.back());
    output.spare.pop_back();
  }
  output.changed.notify_all();
}

void DetailsWriter::Join() {
  for (const std::unique_ptr<Output>& output : outputs_) {
    if (output->writer.joinable()) output->writer.join();
  }
}

void DetailsWriter::Prepare(const SourceToPrepare& source, PreparedText& text) const {
  if (source.analysis.outcome != SourceOutcome::Listed) return;
  const DataWindowNames names{source.report_name, source.analysis.datawindow_name};
  std::string& csv = text.EmptyPart(0);
  std::string& json = text.EmptyPart(1);
  std::string& refs = text.EmptyPart(2);
  if (csv_) AppendDetailsCsvRows(names, source.analysis.details_text, csv);
  // The comma that parts it from the DataWindow before is the run's to add.
  if (json_) AppendDetailsJsonDataWindow(names, source.analysis.details_text, true, json);
  if (refs_) AppendReferencesCsvRows(names, source.analysis.details_text, refs);
}

void DetailsWriter::Source(const SourceEvent& source, const PreparedText& prepared) {
  if (source.state == SourceState::Listed) {
    AddDataWindow(prepared);
  } else if (source.state == SourceState::Failed && json_) {
    failed_.emplace_back(source.report_name);
  }
}

void DetailsWriter::AddDataWindow(const PreparedText& prepared) {
  for (const std::unique_ptr<Output>& output : outputs_) {
    switch (output->report) {
      case Report::Csv:
        output->pending += prepared[0];
        break;
      case Report::Json:
        if (!first_datawindow_) output->pending += ',';
        output->pending += prepared[1];
        first_datawindow_ = false;
        break;
      case Report::Refs:
        output->pending += prepared[2];
        break;
    }
    Flush(*output, false);
  }
}

void DetailsWriter::Seal(const RunTimes& times) {
  if (sealed_ || outputs_.empty() || !times.end) return;
  sealed_ = true;
  if (json_output_ != nullptr) AppendDetailsJsonEnd(failed_, *times.end, json_output_->pending);
  for (const std::unique_ptr<Output>& output : outputs_) {
    Flush(*output, true);
    const std::lock_guard lock(output->mutex);
    output->sealed = true;
    output->changed.notify_all();
  }
}

std::optional<RunError> DetailsWriter::Stage(const RunTimes& times,
                                             std::vector<StagedFile>& staged) {
  Seal(times);
  Join();
  for (const std::unique_ptr<Output>& output : outputs_) {
    if (!output->status.ok()) {
      RunError failed = Failure(output->path, output->status);
      Abandon();
      return failed;
    }
  }
  // From here the run's commit owns the temporaries.
  for (const std::unique_ptr<Output>& output : outputs_) {
    staged.push_back({output->temporary, output->path});
    output->temporary.clear();
  }
  outputs_.clear();
  json_output_ = nullptr;
  return std::nullopt;
}

void DetailsWriter::End(const RunEnd&) { Abandon(); }

void DetailsWriter::Abandon() {
  for (const std::unique_ptr<Output>& output : outputs_) {
    const std::lock_guard lock(output->mutex);
    output->abandoned = true;
    output->changed.notify_all();
  }
  Join();
  for (const std::unique_ptr<Output>& output : outputs_) {
    output->file.reset();
    if (!output->temporary.empty()) files_->RemoveFile(output->temporary);
  }
  outputs_.clear();
  json_output_ = nullptr;
}

}  // namespace colvane
