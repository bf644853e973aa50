// Absolute paths: made from the current folder, steps and doubled separators
// taken out, links left as they are.
#include "platform/absolute_path.h"

#include <gtest/gtest.h>

#include "testing/test_folder.h"

namespace colvane {
namespace {

TEST(AbsolutePath, FromTheCurrentFolderWithoutStepsOrDoubledSeparators) {
  const Path here = std::filesystem::current_path();
  const Path root = here.root_path();
  const struct {
    Path given;
    Path made;
  } cases[] = {
      {"", ""},
      {".", here},
      {"./a/../b//c/", here / "b" / "c"},
      {"sub/.", here / "sub"},
      {root / "x" / ".." / "y" / "", root / "y"},
      {root, root},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AbsolutePath(c.given), c.made) << c.given;
  }
}

TEST(AbsolutePath, LinksStayAsNamed) {
#ifdef _WIN32
  GTEST_SKIP() << "making a link takes rights on Windows";
#else
  TestFolder folder;
  std::filesystem::create_directories(folder.path() / "real" / "inner");
  std::filesystem::create_directory_symlink(folder.path() / "real" / "inner",
                                            folder.path() / "link");
  // Through the link, ".." would lead to real/; the path as named leads back to the folder.
  EXPECT_EQ(AbsolutePath(folder.path() / "link" / ".." / "link"), folder.path() / "link");
#endif
}

}  // namespace
}  // namespace colvane
