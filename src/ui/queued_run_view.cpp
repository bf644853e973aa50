// The events are swapped out under the lock and replayed without it, so that
// the run can go on adding while a message box is open.
#include "ui/queued_run_view.h"

#include <utility>

namespace colvane {

void QueuedRunView::Keep(Kind kind, std::string_view text, std::string_view title) {
  const std::lock_guard lock(mutex_);
  events_.push_back({kind, std::string(text), std::string(title)});
}

void QueuedRunView::ShowError(const std::string& message) { Keep(Kind::Error, message); }

void QueuedRunView::ShowInfo(const std::string& message, const std::string& title) {
  Keep(Kind::Info, message, title);
}

void QueuedRunView::ShowWarning(const std::string& message) { Keep(Kind::Warning, message); }

void QueuedRunView::ShowFileLine(const std::string& line) { Keep(Kind::FileLine, line); }

void QueuedRunView::ShowColumnBlock(std::string_view block) { Keep(Kind::ColumnBlock, block); }

void QueuedRunView::ReplayOnto(RunView& view) {
  std::vector<Event> events;
  {
    const std::lock_guard lock(mutex_);
    std::swap(events, events_);
  }
  // The counters first where a box follows: the box is the run's last word,
  // and speaks of the counts it ends with.
  auto counters = [&] {
    const std::int64_t count = file_count_;
    const std::int64_t seconds = seconds_;
    if (count >= 0 && count != replayed_file_count_) view.ShowFileCount(count);
    if (seconds >= 0 && seconds != replayed_seconds_) view.ShowSeconds(seconds);
    replayed_file_count_ = count;
    replayed_seconds_ = seconds;
  };
  for (const Event& event : events) {
    switch (event.kind) {
      case Kind::Error:
        counters();
        view.ShowError(event.text);
        break;
      case Kind::Info:
        counters();
        view.ShowInfo(event.text, event.title);
        break;
      case Kind::Warning:
        view.ShowWarning(event.text);
        break;
      case Kind::FileLine:
        view.ShowFileLine(event.text);
        break;
      case Kind::ColumnBlock:
        view.ShowColumnBlock(event.text);
        break;
    }
  }
  counters();
}

}  // namespace colvane
