/*
 * Checks that TemporaryOwner can read the names TemporaryPath makes and gives nothing for names
 * that miss the form. A made name goes round trip first; a table of fixed names then pins exact
 * ids and refusals.
 */
#include "platform/temporary_name.h"

#include <gtest/gtest.h>

#include <optional>

namespace colvane {
namespace {

TEST(TemporaryName, TheOwnerIsReadBackFromOwnNamesOnly) {
  const Path made = TemporaryPath(Path("dir") / "ex_cols.txt");
  EXPECT_EQ(made.parent_path(), Path("dir"));
  ASSERT_TRUE(TemporaryOwner(made.filename()).has_value()) << made;
  // Both calls share the process id, so only the random digits can tell the two names apart.
  EXPECT_NE(TemporaryPath("ex_cols.txt"), TemporaryPath("ex_cols.txt"));
  struct Case {
    const char* name;
    std::optional<std::uint64_t> owner;
  };
  // The 21-digit id is refused by its length, over 19 digits, before its value could overflow 64
  // bits.
  const Case cases[] = {
      {".ex_cols.txt.4242.0123456789abcdef.colvane-tmp", 4242},
      {".a.b.1.ffffffffffffffff.colvane-tmp", 1},
      // The form without the process, of earlier versions: whose it is cannot be told.
      {".ex_cols.txt.0123456789abcdef.colvane-tmp", std::nullopt},
      {"ex_cols.txt.4242.0123456789abcdef.colvane-tmp", std::nullopt},  // not hidden
      {"..4242.0123456789abcdef.colvane-tmp", std::nullopt},            // no name
      {".x.4242.0123456789ABCDEF.colvane-tmp", std::nullopt},
      {".x.4242.0123456789abcde.colvane-tmp", std::nullopt},
      {".x.42a2.0123456789abcdef.colvane-tmp", std::nullopt},
      {".x.4242.0123456789abcdef.colvane-tmp.srd", std::nullopt},
      {".x.123456789012345678901.0123456789abcdef.colvane-tmp", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TemporaryOwner(c.name), c.owner) << c.name;
}

}  // namespace
}  // namespace colvane
