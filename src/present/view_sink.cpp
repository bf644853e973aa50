// Events into RunView calls.
#include "present/view_sink.h"

#include "present/run_messages.h"
#include "reports/reports.h"

namespace colvane {

// Turns a run's events into calls on the view, with the words made by run_messages. Text for a
// listed source is made in Prepare and shown in Source, while warnings of duplicate names pass a
// limit whose overflow is counted in untold_. That count becomes one line before the next warning
// of another kind, at the seal or at the end, whichever comes first.
std::optional<RunError> ViewSink::Begin(const RunStart& start) {
  view_.ShowFilesListed(start.sources);
  return std::nullopt;
}

void ViewSink::Prepare(const SourceToPrepare& source, PreparedText& text) const {
  if (!options_.column_blocks || source.analysis.outcome != SourceOutcome::Listed) return;
  std::string& block = text.Part(0);
  // AppendColumnBlock adds to what is there, so the part is emptied first; Source reads the same
  // part back as prepared[0].
  block.clear();
  AppendColumnBlock(block, source.analysis.datawindow_name, source.analysis.column_names);
}

void ViewSink::Taken(const SourceTaken& taken) {
  view_.ShowFileCount(taken.seen);
  view_.ShowSeconds(taken.seconds);
  view_.RefreshView();
}

void ViewSink::Warning(const RunWarning& warning) {
  if (IsDuplicateWarning(warning)) {
    // The count is compared before it grows: with a limit of 2 and five duplicates, 0 and 1 are
    // shown, and 2, 3 and 4 leave untold_ at 3.
    if (duplicates_++ >= options_.duplicates_shown) {
      ++untold_;
      return;
    }
  } else {
    ShowDuplicatesLeftOut();
  }
  view_.ShowWarning(WarningMessage(warning));
  if (warning.kind == WarningKind::NotExamined && options_.file_lines) {
    view_.ShowFileLine(NotExaminedLine(warning));
  }
}

void ViewSink::Source(const SourceEvent& source, const PreparedText& prepared) {
  if (const std::string warning = SourceWarning(source); !warning.empty()) {
    view_.ShowWarning(warning);
  }
  if (source.state == SourceState::Listed && options_.column_blocks) {
    view_.ShowColumnBlock(prepared[0]);
  }
  if (options_.file_lines) view_.ShowFileLine(SourceLine(source));
}

// The run tells the names in more than one place together, after its last
// source: the line for those not shown follows them, before whatever comes next.
void ViewSink::ShowDuplicatesLeftOut() {
  if (untold_ == 0) return;
  view_.ShowWarning(MoreDuplicatesMessage(untold_));
  // Back to zero, so that Seal and End can both call this and the line appears once.
  untold_ = 0;
}

void ViewSink::Seal(const RunTimes& times) {
  (void)times;
  ShowDuplicatesLeftOut();
}

void ViewSink::End(const RunEnd& end) {
  ShowDuplicatesLeftOut();
  switch (end.outcome) {
    case RunOutcome::Completed:
      if (options_.completion) view_.ShowInfo(CompletionMessage(end.totals), kCompleteTitle);
      break;
    case RunOutcome::Refused:
    case RunOutcome::ReportsFailed:
      if (end.error != nullptr) view_.ShowError(ErrorMessage(*end.error));
      break;
    case RunOutcome::Stopped:
      break;
  }
}

}  // namespace colvane
