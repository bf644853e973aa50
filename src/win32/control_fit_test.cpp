// A control's place fitted to its text.
#include "win32/control_fit.h"

#include <gtest/gtest.h>

namespace colvane {
namespace {

TEST(ControlFit, ATextWiderThanItsBoxGrowsItToTheRightOnly) {
  const Rect box{16, 24, 225, 25};
  EXPECT_EQ(FitToText(box, 240, 0), (Rect{16, 24, 240, 25}));
  EXPECT_EQ(FitToText(box, 200, 15), box);
  // A wrapped label that needs more lines grows down, too.
  EXPECT_EQ(FitToText(box, 225, 30), (Rect{16, 24, 225, 30}));
}

TEST(ControlFit, OnlyBoxesOfMoreThanALineAndAHalfWrap) {
  EXPECT_TRUE(WrapsText(25, 15));   // the folder label, 375 twips at 96 DPI
  EXPECT_FALSE(WrapsText(17, 15));  // a one-line label, 255 twips
  EXPECT_FALSE(WrapsText(22, 15));
  EXPECT_TRUE(WrapsText(23, 15));
}

}  // namespace
}  // namespace colvane
