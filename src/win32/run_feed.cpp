// Messages and lines come as message text (UTF-8 on Windows) and the blocks
// as report text (the ANSI code page, as ex_cols.txt holds them): each is
// decoded as what it is, so that "d_café.srd" shows as it is named.
#include "win32/run_feed.h"

#include <utility>

#include "platform/path_text.h"

namespace colvane {

void RunFeed::ShowFileCount(std::int64_t count) {
  const std::lock_guard lock(mutex_);
  counters_.file_count = count;
}

void RunFeed::ShowSeconds(std::int64_t seconds) {
  const std::lock_guard lock(mutex_);
  counters_.seconds = seconds;
}

void RunFeed::ShowError(const std::string& message) {
  Add({RunEvent::Kind::Error, WideFromUtf8(message), {}, {}});
}

void RunFeed::ShowInfo(const std::string& message, const std::string& title) {
  Add({RunEvent::Kind::Info, WideFromUtf8(message), WideFromUtf8(title), {}});
}

void RunFeed::ShowWarning(const std::string& message) {
  Add({RunEvent::Kind::Warning, WideFromUtf8(message), {}, {}});
}

void RunFeed::ShowFilesListed(std::int64_t count) {
  (void)count;
  Add({RunEvent::Kind::FilesListed, {}, {}, {}});
}

void RunFeed::ShowFileLine(const std::string& line) {
  Add({RunEvent::Kind::FileLine, WideFromUtf8(line), {}, {}});
}

void RunFeed::ShowColumnBlock(std::string_view block) {
  Add({RunEvent::Kind::ColumnBlock, WideFromAnsiCodePage(block), {}, {}});
}

void RunFeed::ShowGridRows(std::string_view csv) {
  Add({RunEvent::Kind::GridRows, {}, {}, std::string(csv)});
}

std::vector<RunEvent> RunFeed::TakeEvents() {
  std::vector<RunEvent> taken;
  const std::lock_guard lock(mutex_);
  taken.swap(events_);
  return taken;
}

RunCounters RunFeed::Counters() const {
  const std::lock_guard lock(mutex_);
  return counters_;
}

void RunFeed::Add(RunEvent event) {
  const std::lock_guard lock(mutex_);
  events_.push_back(std::move(event));
}

}  // namespace colvane
