// Printing the rows that --find asks for.
#include "reports/find_printer.h"

#include "reports/references_report.h"

#include <cerrno>
#include <system_error>

namespace colvane {
namespace {

// Rows are written in pieces of about this size: memory stays bounded, and a
// reader of the stream sees them as the run goes.
constexpr size_t kPrintedPiece = size_t{1} << 20;

}  // namespace

std::optional<RunError> FindPrinter::Begin(const RunStart&) {
  rows_.clear();
  write_error_ = 0;
  AppendReferencesCsvHeader(rows_);
  return std::nullopt;
}

void FindPrinter::Prepare(const SourceToPrepare& source, PreparedText& text) const {
  if (source.analysis.outcome != SourceOutcome::Listed) return;
  std::string& rows = text.EmptyPart(0);
  AppendFindReferenceRows(name_, {source.report_name, source.analysis.datawindow_name},
                          source.analysis.details_text, rows);
}

void FindPrinter::Source(const SourceEvent& source, const PreparedText& prepared) {
  if (source.state != SourceState::Listed) return;
  rows_ += prepared[0];
  if (rows_.size() > kPrintedPiece) Write();
}

void FindPrinter::Write() {
  if (write_error_ == 0) {
    errno = 0;
    if (std::fwrite(rows_.data(), 1, rows_.size(), out_) != rows_.size() || std::ferror(out_)) {
      write_error_ = errno != 0 ? errno : EIO;
    }
  }
  rows_.clear();
}

void FindPrinter::End(const RunEnd& end) {
  if (end.outcome != RunOutcome::Completed) return;
  Write();
  errno = 0;
  if (write_error_ == 0 && (std::fflush(out_) != 0 || std::ferror(out_))) {
    write_error_ = errno != 0 ? errno : EIO;
  }
}

std::optional<RunError> FindPrinter::WriteError() const {
  if (write_error_ == 0) return std::nullopt;
  return RunError{
      RunErrorKind::OutputNotWritten, {}, std::generic_category().message(write_error_)};
}

}  // namespace colvane
