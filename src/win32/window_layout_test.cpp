// The window's geometry without a display: twips at the DPIs Windows offers,
// growth to fit a text, and the Tab order.
#include "win32/window_layout.h"

#include <gtest/gtest.h>

#include <set>

namespace colvane {
namespace {

TEST(WindowLayout, TwipsBecomePixelsAtTheMonitorsDpi) {
  struct Case {
    int twips;
    int dpi;
    int pixels;
  };
  const Case cases[] = {
      {1440, 96, 96},
      {1440, 144, 144},
      {10890, 96, 726},
      {10890, 120, 908},
      {7230, 192, 964},
      {1328, 96, 89},
      {1327, 96, 88},
      {7, 96, 0},
      {8, 96, 1},
      {0, 288, 0},
      {240, 144, 24},
      {5280, 168, 616},
      {1000000, 480, 333333},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " twips at " << c.dpi;
  }
}

TEST(WindowLayout, NeighboursThatTouchInTwipsTouchInPixels) {
  // The two results boxes: the left one ends at 5520, the gap to 5640 stays.
  for (int dpi : {96, 120, 144, 168, 192, 240}) {
    const PixelRect left = ToPixels({240, 1328, 5280, 4575}, dpi);
    const PixelRect right = ToPixels({5520, 1328, 5280, 4575}, dpi);
    EXPECT_EQ(left.left + left.width, right.left) << dpi;
    EXPECT_EQ(left.top + left.height, TwipsToPixels(1328 + 4575, dpi)) << dpi;
  }
}

TEST(WindowLayout, ATextWiderThanItsBoxGrowsItToTheRightOnly) {
  const PixelRect box{16, 24, 225, 25};
  EXPECT_EQ(FitToText(box, 240, 0), (PixelRect{16, 24, 240, 25}));
  EXPECT_EQ(FitToText(box, 200, 15), box);
  // A wrapped label that needs more lines grows down, too.
  EXPECT_EQ(FitToText(box, 225, 30), (PixelRect{16, 24, 225, 30}));
}

TEST(WindowLayout, OnlyBoxesOfMoreThanALineAndAHalfWrap) {
  EXPECT_TRUE(WrapsText(25, 15));   // the folder label, 375 twips at 96 DPI
  EXPECT_FALSE(WrapsText(17, 15));  // a one-line label, 255 twips
  EXPECT_FALSE(WrapsText(22, 15));
  EXPECT_TRUE(WrapsText(23, 15));
}

TEST(WindowLayout, TabVisitsEveryStopInOrderAndWrapsAround) {
  ControlId at = kFolderBox;
  for (std::size_t step = 1; step <= kTabOrder.size(); ++step) {
    at = NextInTabOrder(at, false);
    EXPECT_EQ(at, kTabOrder[step % kTabOrder.size()]);
  }
  EXPECT_EQ(NextInTabOrder(kFolderBox, true), kBrowseButton);
  EXPECT_EQ(NextInTabOrder(kSubfoldersCheck, true), kFolderBox);
  EXPECT_EQ(NextInTabOrder(kLibrariesCheck, false), kColumnBlocksBox);
  EXPECT_EQ(NextInTabOrder(kColumnBlocksBox, false), kFileLinesBox);
  // From a label or the window itself, Tab starts at the folder box.
  EXPECT_EQ(NextInTabOrder(kCompleteLabel, false), kFolderBox);
  EXPECT_EQ(NextInTabOrder(0, true), kBrowseButton);
}

TEST(WindowLayout, EveryControlHasOneIdentifierAndEveryTabStopIsAControl) {
  std::set<int> ids;
  for (const ControlLayout& layout : kControls) {
    EXPECT_TRUE(ids.insert(layout.id).second) << layout.id;
    EXPECT_EQ(kControls[ControlIndex(layout.id)].id, layout.id);
  }
  EXPECT_EQ(ControlIndex(1), kControls.size());
  for (ControlId id : kTabOrder) {
    const ControlKind kind = kControls[ControlIndex(id)].kind;
    EXPECT_NE(kind, ControlKind::Label) << id;
  }
}

}  // namespace
}  // namespace colvane
