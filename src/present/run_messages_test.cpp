// The words of the warnings of a DataWindow name in more than one place.
#include "present/run_messages.h"

#include <gtest/gtest.h>

#include "platform/path_text.h"

namespace colvane {
namespace {

// Builds warnings by hand and compares the whole sentence that WarningMessage makes of them: two
// places or three, with no project, one or three. It then checks which kinds count as duplicates
// and how the line for the unshown ones agrees with its number. The expected words go through
// MessageText like any shown path, so the cases hold however the platform spells one.
TEST(RunMessages, ANameInSeveralPlacesNamesEachOnceAndSaysWhichOneAProjectUses) {
  const std::string a = MessageText("a/d_x.srd"), b = MessageText("lib.pbl/d_x.srd"),
                    c = MessageText("c.pbl/d_x.srd");
  struct Case {
    WarningKind kind;
    std::vector<Path> places;
    std::vector<std::string> projects;
    std::string words;
  };
  const Case cases[] = {
      {WarningKind::DuplicateName,
       {"a/d_x.srd", "lib.pbl/d_x.srd"},
       {},
       "The DataWindow d_x is in both " + a + " and " + b},
      {WarningKind::DuplicateName,
       {"a/d_x.srd", "lib.pbl/d_x.srd", "c.pbl/d_x.srd"},
       {},
       "The DataWindow d_x is in " + a + ", " + b + " and " + c},
      {WarningKind::ProjectDuplicate,
       {"lib.pbl/d_x.srd", "a/d_x.srd"},
       {"app"},
       "The DataWindow d_x is in both " + b + " and " + a + "; the project app uses the one in " +
           b},
      {WarningKind::ProjectDuplicate,
       {"c.pbl/d_x.srd", "a/d_x.srd", "lib.pbl/d_x.srd"},
       {"app", "tools", "web"},
       "The DataWindow d_x is in " + c + ", " + a + " and " + b +
           "; the projects app, tools and web use the one in " + c},
  };
  for (const Case& c : cases) {
    RunWarning warning{c.kind, c.places.front()};
    warning.datawindow = "d_x";
    // The order of the places counts: the sentence keeps it, and a project's warning ends with the
    // first one, so c, a, b gives "use the one in" c.
    warning.places = c.places;
    warning.projects = c.projects;
    EXPECT_EQ(WarningMessage(warning), c.words);
    EXPECT_TRUE(IsDuplicateWarning(warning));
  }
  EXPECT_FALSE(IsDuplicateWarning({WarningKind::LibraryMissing}));
  // One left out takes "name occurs"; 162 take "names occur".
  EXPECT_EQ(MoreDuplicatesMessage(1),
            "... and 1 more DataWindow name occurs in more than one place");
  EXPECT_EQ(MoreDuplicatesMessage(162),
            "... and 162 more DataWindow names occur in more than one place");
}

}  // namespace
}  // namespace colvane
