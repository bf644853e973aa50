// A solution or a project is told by its name alone.
#include "workspace/workspace_name.h"

#include <gtest/gtest.h>

namespace colvane {
namespace {

TEST(IsWorkspaceFile, SolutionsAndProjectsInAnyLetterCase) {
  for (const char* name : {"a.pbsln", "A.PBSLN", "x y.pbproj", "x.PbProj"}) {
    EXPECT_TRUE(IsWorkspaceFile(name)) << name;
  }
  for (const char* name : {"a.pbl", "pbsln", "a.pbsln.txt", "folder"}) {
    EXPECT_FALSE(IsWorkspaceFile(name)) << name;
  }
}

}  // namespace
}  // namespace colvane
