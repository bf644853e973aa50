// What a view is shown of the warnings of DataWindow names in more than one
// place: all of them, or the first few and one line that counts the rest.
#include "present/view_sink.h"

#include <gtest/gtest.h>

#include "present/run_messages.h"
#include "testing/recording_view.h"

namespace colvane {
namespace {

RunWarning Duplicate(std::string_view name) {
  RunWarning warning{WarningKind::DuplicateName};
  warning.datawindow = name;
  warning.places = {"a.srd", "b.srd"};
  return warning;
}

// The run's calls after its last source: the duplicates, then a warning of
// another kind when asked, the seal and the end.
std::vector<std::string> Shown(ViewSinkOptions options, bool other_warning = true) {
  RecordingView view;
  ViewSink sink(view, options);
  for (const char* name : {"d_1", "d_2", "d_3", "d_4", "d_5"}) sink.Warning(Duplicate(name));
  if (other_warning) sink.Warning({WarningKind::ListingIncomplete, "f", {}, "gone"});
  const RunTimes times;
  sink.Seal(times);
  const RunTotals totals;
  sink.End({RunOutcome::Completed, totals, times, nullptr});
  return view.warnings;
}

TEST(ViewSink, TheDuplicatesBeyondTheLimitAreOneLineAfterTheShownOnes) {
  const std::string listing = WarningMessage({WarningKind::ListingIncomplete, "f", {}, "gone"});
  std::vector<std::string> all;
  for (const char* name : {"d_1", "d_2", "d_3", "d_4", "d_5"}) {
    all.push_back(WarningMessage(Duplicate(name)));
  }
  struct Case {
    std::int64_t limit;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {INT64_MAX, {all[0], all[1], all[2], all[3], all[4], listing}},
      {5, {all[0], all[1], all[2], all[3], all[4], listing}},
      {4, {all[0], all[1], all[2], all[3], MoreDuplicatesMessage(1), listing}},
      {2, {all[0], all[1], MoreDuplicatesMessage(3), listing}},
      {0, {MoreDuplicatesMessage(5), listing}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    EXPECT_EQ(Shown({.duplicates_shown = c.limit}), c.shown);
  }
  EXPECT_EQ(Shown({.duplicates_shown = 3}, false),
            (std::vector<std::string>{all[0], all[1], all[2], MoreDuplicatesMessage(2)}))
      << "the line comes before the reports are written";
}

}  // namespace
}  // namespace colvane
