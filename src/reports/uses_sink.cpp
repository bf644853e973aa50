// The uses reports of a run.
#include "reports/uses_sink.h"

#include <cerrno>
#include <system_error>

#include "analysis/classifier.h"
#include "platform/path_text.h"
#include "reports/report_writer.h"

namespace colvane {

void GatherUses(UsesReport& report, const SourceEvent& source) {
  if (source.state == SourceState::Unreadable) {
    // Its name is the file's, as the header line would most likely have it.
    const std::string file_name = NameText(source.name.filename());
    // Without this, rows of other exports that name the unreadable DataWindow would say "no".
    if (IsDataWindowSourceName(file_name)) AddRunDataWindow(report, DataWindowName(file_name, {}));
    return;
  }
  if (source.uses == nullptr) return;
  // A DataWindow without a table block still belongs to the run, so the test excludes other
  // exports instead of asking for listed sources.
  if (source.state != SourceState::OtherExport) {
    AddRunDataWindow(report, source.analysis.datawindow_name);
  }
  AddObjectUses(report, source.report_name, *source.uses, source.encoding);
}

std::optional<RunError> UsesSink::Begin(const RunStart& start) {
  // Only the address is kept, so the file services must live until Stage has used them.
  files_ = &start.files;
  folder_ = start.folder;
  report_ = {};
  unused_ = 0;
  return std::nullopt;
}

void UsesSink::Source(const SourceEvent& source, const PreparedText&) {
  GatherUses(report_, source);
}

std::optional<RunError> UsesSink::Stage(const RunTimes&, std::vector<StagedFile>& staged) {
  const std::string uses_csv = UsesCsvText(report_);
  const std::vector<std::string_view> unused = UnusedDataWindows(report_);
  // Kept for AddToTotals, which gives 0 until Stage has run.
  unused_ = static_cast<std::int64_t>(unused.size());
  // `staged` may already hold files from before this call. On failure, only the entries from
  // `first` on are deleted and dropped.
  const size_t first = staged.size();
  std::optional<RunError> failed = StageText(*files_, folder_ / kUsesCsvName, uses_csv, staged);
  if (!failed) failed = StageText(*files_, folder_ / kUnusedName, UnusedText(unused), staged);
  if (failed) {
    for (size_t i = first; i < staged.size(); ++i) files_->RemoveFile(staged[i].temporary);
    staged.resize(first);
  }
  return failed;
}

void UsesSink::AddToTotals(RunTotals& totals) const { totals.unused = unused_; }

std::optional<RunError> FindUsesPrinter::Begin(const RunStart&) {
  report_ = {};
  write_error_.reset();
  return std::nullopt;
}

void FindUsesPrinter::Source(const SourceEvent& source, const PreparedText&) {
  GatherUses(report_, source);
}

void FindUsesPrinter::End(const RunEnd& end) {
  // A run that did not complete prints nothing, not even the header, and sets no write error.
  if (end.outcome != RunOutcome::Completed) return;
  std::string rows;
  AppendUsesCsvHeader(rows);
  AppendFindUsesRows(report_, datawindow_, rows);
  // Cleared so that an older error is not reported as this one; if the failed write sets none, EIO
  // stands in.
  errno = 0;
  // The flush is part of the check because buffered rows may fail only when they leave the buffer.
  const bool written = std::fwrite(rows.data(), 1, rows.size(), out_) == rows.size() &&
                       std::fflush(out_) == 0 && !std::ferror(out_);
  if (!written) {
    write_error_ = RunError{RunErrorKind::OutputNotWritten,
                            {},
                            std::generic_category().message(errno != 0 ? errno : EIO)};
  }
}

}  // namespace colvane
