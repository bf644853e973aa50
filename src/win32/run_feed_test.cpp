// What a run on its own thread hands the window through the feed.
#include "win32/run_feed.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <thread>

#include "platform/path_text.h"

namespace colvane {
namespace {

using Kind = RunEvent::Kind;

}  // namespace

// Shown by gtest when an event differs: its kind and its text's characters as numbers.
void PrintTo(const RunEvent& event, std::ostream* out) {
  *out << "kind " << static_cast<int>(event.kind) << ":";
  for (wchar_t c : event.text + L"|" + event.title) *out << ' ' << static_cast<unsigned>(c);
}

namespace {

TEST(RunFeed, KeepsARunsEventsInOrderWithTheirTextDecodedAsWhatItIs) {
  RunFeed feed;
  EXPECT_FALSE(feed.Counters().file_count) << "nothing counted yet";
  // The message text of a name in UTF-8, the block in the ANSI code page, as the run gives them.
  const std::wstring name = L"d_caf\u00e9.srd";
  const std::string block = AnsiCodePageText(L"d_caf\u00e9\r\nid\r\n");
  std::thread run([&] {
    feed.ShowWarning("Could not read C:\\caf\xc3\xa9");
    feed.ShowFilesListed(2);
    for (std::int64_t count = 1; count <= 2; ++count) {
      feed.ShowFileCount(count);
      feed.ShowSeconds(count * 10);
      feed.RefreshView();
    }
    feed.ShowFileLine(Utf8Text(name) + ": 1 column listed");
    feed.ShowColumnBlock(block);
    feed.ShowError(" The folder \xce\xb1 does not exist");
    feed.ShowInfo("Extraction process complete.", "Complete");
  });
  run.join();
  const std::vector<RunEvent> wanted = {
      {Kind::Warning, L"Could not read C:\\caf\u00e9", L"", ""},
      {Kind::FilesListed, L"", L"", ""},
      {Kind::FileLine, name + L": 1 column listed", L"", ""},
      {Kind::ColumnBlock, WideFromAnsiCodePage(block), L"", ""},
      {Kind::Error, L" The folder \u03b1 does not exist", L"", ""},
      {Kind::Info, L"Extraction process complete.", L"Complete", ""},
  };
  EXPECT_EQ(feed.TakeEvents(), wanted);
  EXPECT_TRUE(feed.TakeEvents().empty()) << "each event is taken once";
  EXPECT_EQ(feed.Counters().file_count, 2);
  EXPECT_EQ(feed.Counters().seconds, 20);
  // Where the code page holds the name, the block comes back as it was written.
  if (GetACP() == 1252) {
    EXPECT_EQ(wanted[3].text, L"d_caf\u00e9\r\nid\r\n");
  }

  EXPECT_FALSE(feed.StopRequested());
  feed.RequestStop();
  EXPECT_TRUE(feed.StopRequested());
}

}  // namespace
}  // namespace colvane
