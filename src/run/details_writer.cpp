// The column-detail reports of one run.
#include "run/details_writer.h"

#include "platform/path_text.h"
#include "platform/temporary_name.h"
#include "run/details_reports.h"

namespace colvane {
namespace {

// Writes reach the file in pieces of about this size, so that memory stays
// bounded whatever the folder holds.
constexpr size_t kPiece = 1 << 20;

// Callers pass the report's final path, not the temporary's, so the message names the file the
// user knows.
std::string Failure(const Path& report, const FileStatus& status) {
  return "Could not write " + MessageText(report) + ": " + status.error;
}

}  // namespace

// Needs files_ to be set. The paths are stored before the file is opened, so after a failure
// Abandon still knows which temporary to remove.
bool DetailsWriter::Open(Output& output, const Path& path, std::string& message) {
  output.path = path;
  output.temporary = TemporaryPath(path);
  output.file = files_->OpenReportFile(output.temporary, output.status);
  if (output.file == nullptr) {
    message = Failure(path, output.status);
    return false;
  }
  return true;
}

// Opens the CSV report before the JSON one, an order the other methods rely on: AddDataWindow
// counts through outputs_ and Finish takes the last as JSON. If the second cannot be opened,
// Abandon also removes the first one's temporary.
bool DetailsWriter::Begin(FileServices& files, const Path& folder, WallTime start,
                          std::string& message) {
  files_ = &files;
  folder_ = folder;
  outputs_.clear();
  outputs_.reserve(2);
  if (csv_) {
    outputs_.emplace_back();
    if (!Open(outputs_.back(), folder / kDetailsCsvName, message)) {
      Abandon();
      return false;
    }
    AppendDetailsCsvHeader(outputs_.back().pending);
  }
  if (json_) {
    outputs_.emplace_back();
    if (!Open(outputs_.back(), folder / kDetailsJsonName, message)) {
      Abandon();
      return false;
    }
    AppendDetailsJsonBegin(NameText(folder), start, outputs_.back().pending);
  }
  return true;
}

void DetailsWriter::Flush(Output& output, bool all) {
  // The first failed write stays in status; nothing more is written to that report, and Finish
  // returns the failure.
  if (!output.status.ok() || output.pending.empty()) return;
  if (!all && output.pending.size() < kPiece) return;
  // Every piece ends with a line end (a CSV row) or may take one (JSON
  // between two values), which WriteReportLine adds.
  std::string_view piece = output.pending;
  if (piece.ends_with("\r\n")) piece.remove_suffix(2);
  output.status = output.file->WriteReportLine(piece);
  // Cleared only after the write, because piece is a view into this text.
  output.pending.clear();
}

void DetailsWriter::Render(std::string_view file, std::string_view datawindow,
                           const DataWindowText& details, RenderedDetails& rendered) const {
  const DataWindowNames names{file, datawindow};
  // The functions below append, so lines left from an earlier DataWindow would otherwise be
  // repeated.
  rendered.csv.clear();
  rendered.json.clear();
  if (csv_) AppendDetailsCsvRows(names, details, rendered.csv);
  // The comma that parts it from the DataWindow before is the run's to add.
  if (json_) AppendDetailsJsonDataWindow(names, details, true, rendered.json);
}

// The rendered JSON starts with a line break and no comma, as Render cannot know which DataWindow
// comes first. The comma is added here, where the order is settled.
void DetailsWriter::AddDataWindow(const RenderedDetails& rendered) {
  size_t next = 0;
  if (csv_) {
    outputs_[next].pending += rendered.csv;
    Flush(outputs_[next++], false);
  }
  if (json_) {
    std::string& pending = outputs_[next].pending;
    if (!first_datawindow_) pending += ',';
    pending += rendered.json;
    first_datawindow_ = false;
    Flush(outputs_[next], false);
  }
}

void DetailsWriter::AddFailed(std::string_view file) {
  // Held back until Finish, because the failed list follows the datawindows array in the JSON. The
  // CSV has no place for it.
  if (json_) failed_.emplace_back(file);
}

// Completes and closes all the temporaries before it renames any, so a failed write leaves the
// reports of an earlier run untouched.
bool DetailsWriter::Finish(WallTime end, std::string& message) {
  if (json_) AppendDetailsJsonEnd(failed_, end, outputs_.back().pending);
  for (Output& output : outputs_) {
    Flush(output, true);
    if (output.status.ok()) output.status = output.file->CloseReportFile();
    // Released before the rename or removal, since Windows generally refuses both while a file is
    // open.
    output.file.reset();
    if (!output.status.ok()) {
      // Built before Abandon, which clears outputs_ and ends the life of output.
      message = Failure(output.path, output.status);
      Abandon();
      return false;
    }
  }
  for (Output& output : outputs_) {
    if (FileStatus renamed = files_->RenameFile(output.temporary, output.path); !renamed.ok()) {
      message = Failure(output.path, renamed);
      Abandon();
      return false;
    }
    // The temporary no longer exists under this name, so Abandon must not try to remove it if a
    // later rename fails.
    output.temporary.clear();
  }
  files_->FlushFolder(folder_);
  outputs_.clear();
  return true;
}

// Closes each file before removing its temporary. The destructor calls this too; after Finish, or
// before Begin, outputs_ is empty and files_ is not touched.
void DetailsWriter::Abandon() {
  for (Output& output : outputs_) {
    output.file.reset();
    if (!output.temporary.empty()) files_->RemoveFile(output.temporary);
    output.temporary.clear();
  }
  outputs_.clear();
}

}  // namespace colvane
