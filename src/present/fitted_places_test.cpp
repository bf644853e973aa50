// Tests of FitPlaces: grown controls push their neighbours along, keep the
// design's narrow gaps, and wrap downwards only where that covers nothing.
#include "present/fitted_places.h"

#include <gtest/gtest.h>

#include <vector>

namespace colvane {
namespace {

// Builds lists of items with design rectangles and grown sizes, runs them through FitPlaces and
// compares the rectangles that come back, in item order. At gives an item no taller size, so it
// can only take its wider one; the wrapping test builds its item by hand to offer both. The table
// runs with a least gap of 4 and 1 touching pixel, and one of its rows then runs again with 2.
LayoutItem At(Rect design, Size wider) { return {design, {wider, std::nullopt}}; }

TEST(FitPlaces, GrownControlsPushTheirNeighboursAlong) {
  struct Case {
    const char* what;
    std::vector<LayoutItem> items;
    std::vector<Rect> places;
  };
  // A case is used again by its index after the loop, so a row added before it shifts that check.
  // In the row of three, the design gap of 10 shrinks to 4: the second starts at 80 + 4 = 84 and
  // the third at 84 + 50 + 4 = 138.
  const Case cases[] = {
      {"as designed when every text fits",
       {At({0, 0, 50, 20}, {50, 20}), At({60, 0, 50, 20}, {50, 20})},
       {{0, 0, 50, 20}, {60, 0, 50, 20}}},
      {"a wider control pushes the one on its row, keeping the design's gap",
       {At({0, 0, 50, 20}, {80, 20}), At({54, 0, 50, 20}, {50, 20})},
       {{0, 0, 80, 20}, {84, 0, 50, 20}}},
      {"a gap wider than the least shrinks to it",
       {At({0, 0, 50, 20}, {80, 20}), At({60, 0, 50, 20}, {50, 20})},
       {{0, 0, 80, 20}, {84, 0, 50, 20}}},
      {"and so along the row",
       {At({0, 0, 50, 20}, {80, 20}), At({60, 0, 50, 20}, {50, 20}),
        At({120, 0, 50, 20}, {50, 20})},
       {{0, 0, 80, 20}, {84, 0, 50, 20}, {138, 0, 50, 20}}},
      {"a control of another row stays",
       {At({0, 0, 50, 20}, {80, 20}), At({60, 30, 50, 20}, {50, 20})},
       {{0, 0, 80, 20}, {60, 30, 50, 20}}},
      {"rows that share a pixel are not one row: the wider one comes to touch from above",
       {At({0, 19, 50, 20}, {80, 20}), At({60, 0, 50, 20}, {50, 20})},
       {{0, 20, 80, 20}, {60, 0, 50, 20}}},
      {"a pixel of overlap in the design comes to touch, down too",
       {At({0, 0, 50, 21}, {50, 21}), At({0, 20, 50, 20}, {50, 20})},
       {{0, 0, 50, 21}, {0, 21, 50, 20}}},
      {"two pixels of overlap, where that is the design's at a larger scale",
       {At({0, 0, 50, 22}, {50, 22}), At({0, 20, 50, 20}, {50, 20})},
       {{0, 0, 50, 22}, {0, 20, 50, 20}}},
      {"a box standing on its tabs leaves them be",
       {At({0, 0, 100, 100}, {100, 100}), At({0, 20, 100, 80}, {100, 80})},
       {{0, 0, 100, 100}, {0, 20, 100, 80}}},
  };
  for (const Case& c : cases) EXPECT_EQ(FitPlaces(c.items, 4, 1), c.places) << c.what;
  // At that scale two pixels are what one is at the design's.
  EXPECT_EQ(FitPlaces(cases[7].items, 4, 2), (std::vector<Rect>{{0, 0, 50, 22}, {0, 22, 50, 20}}));
}

TEST(FitPlaces, AWrappingControlGrowsDownOnlyWhereThatCoversNothing) {
  const LayoutItem wraps{{0, 0, 50, 20}, {{120, 20}, Size{50, 40}}};
  EXPECT_EQ(FitPlaces({wraps}, 4, 1), (std::vector<Rect>{{0, 0, 50, 40}}));
  // Below it another control: it grows to the right instead, and pushes none below.
  const LayoutItem below = At({0, 30, 50, 20}, {50, 20});
  // The taller size would span rows 0 to 40 and cover the design place at 30, so the wider 120 by
  // 20 is taken. It ends at 20, and 20 + 4 is still above 30, so the lower item stays.
  EXPECT_EQ(FitPlaces({wraps, below}, 4, 1), (std::vector<Rect>{{0, 0, 120, 20}, {0, 30, 50, 20}}));
}

}  // namespace
}  // namespace colvane
