// Tests of the window's layout: the design at the smallest size, the room of a
// larger window going to the boxes, the edges the other controls keep, the
// note line, the "Columns" page and the Tab order.
#include "present/window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace colvane {
namespace {

// `slack`: an overlap that thin counts as none.
bool Overlap(const Rect& a, const Rect& b, int slack = 0) {
  return a.left + slack < b.Right() && b.left + slack < a.Right() && a.top + slack < b.Bottom() &&
         b.top + slack < a.Bottom();
}

// The right box is drawn inside the tabs, and the "Columns" page's controls
// have their places from LayOutColumnsPage.
bool LaidOutOnItsOwn(const WindowControl& control) {
  return control.id != kColumnBlocksBox && control.place.width > 0;
}

std::vector<Rect> FollowedPlaces(Size extra) {
  std::vector<Rect> places;
  for (const WindowControl& control : kWindowControls) {
    places.push_back(FollowedPlace(control, control.place, extra));
  }
  return places;
}

TEST(WindowModelLayout, TheSmallestWindowShowsTheDesign) {
  const std::vector<Rect> places = FollowedPlaces({0, 0});
  for (std::size_t i = 0; i < kWindowControls.size(); ++i)
    EXPECT_EQ(places[i], kWindowControls[i].place);
  // A window is never laid out smaller than its smallest.
  const std::vector<Rect> smaller = FollowedPlaces({-500, -300});
  EXPECT_EQ(smaller, places);
}

TEST(WindowModelLayout, ExtraRoomGoesToTheBoxesAndEdgesAreKept) {
  for (const Size extra : {Size{1, 1}, Size{301, 200}, Size{12000, 9000}}) {
    SCOPED_TRACE(extra.width);
    const std::vector<Rect> places = FollowedPlaces(extra);
    auto at = [&](WindowControlId id) { return places[WindowControlIndex(id)]; };
    auto design = [](WindowControlId id) { return WindowControlOf(id).place; };
    // The two boxes share all the extra width, and the gap between them stays.
    EXPECT_EQ(at(kFileLinesBox).width + at(kResultTabs).width,
              design(kFileLinesBox).width + design(kResultTabs).width + extra.width);
    EXPECT_EQ(at(kResultTabs).left - at(kFileLinesBox).Right(),
              design(kResultTabs).left - design(kFileLinesBox).Right());
    EXPECT_EQ(at(kFileLinesBox).height, design(kFileLinesBox).height + extra.height);
    EXPECT_EQ(at(kResultTabs).Bottom(), design(kResultTabs).Bottom() + extra.height);
    // Buttons and check boxes keep their distance from the edge they stand by.
    for (WindowControlId id : {kStartButton, kBrowseButton, kSubfoldersCheck, kLibrariesCheck}) {
      EXPECT_EQ(at(id).left, design(id).left + extra.width);
      EXPECT_EQ(at(id).top, design(id).top);
      EXPECT_EQ(at(id).width, design(id).width);
    }
    for (WindowControlId id : {kCopyFailedCheck, kDetailsCheck, kFileCountLabel, kSecondsCaption}) {
      EXPECT_EQ(at(id).left, design(id).left);
      EXPECT_EQ(at(id).top, design(id).top + extra.height);
      EXPECT_EQ(at(id).height, design(id).height);
    }
    EXPECT_EQ(at(kCloseButton).left, design(kCloseButton).left + extra.width);
    EXPECT_EQ(at(kCloseButton).top, design(kCloseButton).top + extra.height);
    // The folder box stretches up to the browse button, which follows it.
    EXPECT_EQ(at(kBrowseButton).left - at(kFolderBox).Right(),
              design(kBrowseButton).left - design(kFolderBox).Right());
    // Nothing that stood apart comes to cover another.
    for (std::size_t a = 0; a < kWindowControls.size(); ++a) {
      for (std::size_t b = a + 1; b < kWindowControls.size(); ++b) {
        if (!LaidOutOnItsOwn(kWindowControls[a]) || !LaidOutOnItsOwn(kWindowControls[b])) continue;
        if (Overlap(kWindowControls[a].place, kWindowControls[b].place)) continue;
        EXPECT_FALSE(Overlap(places[a], places[b]))
            << kWindowControls[a].id << " " << kWindowControls[b].id;
      }
    }
  }
}

TEST(WindowModelLayout, DesignControlsDoNotOverlap) {
  // The design's places overlap by a pixel here and there (the heading over
  // the left box by 7 twips, Start over the libraries' box by 15), which
  // pixels at 96 DPI round to touching.
  constexpr int kOnePixel = 15;
  for (std::size_t a = 0; a < kWindowControls.size(); ++a) {
    for (std::size_t b = a + 1; b < kWindowControls.size(); ++b) {
      if (!LaidOutOnItsOwn(kWindowControls[a]) || !LaidOutOnItsOwn(kWindowControls[b])) continue;
      EXPECT_FALSE(Overlap(kWindowControls[a].place, kWindowControls[b].place, kOnePixel))
          << kWindowControls[a].id << " " << kWindowControls[b].id;
    }
  }
}

TEST(WindowModelLayout, MinimumClientHoldsTheControlsAndTheDesign) {
  const Size design{kDesignClientWidthTwips, kDesignClientHeightTwips};
  const Size margins{kRightMarginTwips, kBottomMarginTwips};
  // The right box reaches past the design's client area: the margin is added.
  EXPECT_EQ(MinimumClient({240, 360, 10680, 6735}, design, margins), (Size{11160, 7230}));
  EXPECT_EQ(MinimumClient({0, 0, 100, 100}, design, margins), design);
  EXPECT_EQ(MinimumClient({0, 0, 20000, 9000}, design, margins), (Size{20240, 9120}));
}

TEST(WindowModelLayout, TwipsToPixelsAtEveryScale) {
  struct Case {
    int twips, dpi, pixels;
  };
  for (const Case c : {Case{1440, 96, 96}, Case{1328, 96, 89}, Case{1328, 120, 111},
                       Case{1328, 144, 133}, Case{1328, 192, 177}, Case{7, 96, 0}, Case{8, 96, 1},
                       Case{2'000'000'000, 192, 266'666'667}}) {
    EXPECT_EQ(PixelsFromTwips(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
  }
  // Neighbours that touch in twips touch in pixels at any scale.
  for (int dpi : {96, 120, 144, 192}) {
    const Rect a = PixelsOf({240, 1328, 5280, 4575}, dpi);
    const Rect b = PixelsOf({5520, 1328, 100, 4575}, dpi);
    EXPECT_EQ(a.Right(), b.left) << dpi;
  }
}

TEST(WindowModelLayout, NoteLineStandsApartAndTakesTheWidth) {
  const Rect caption{5520, 6840, 1335, 255};
  // A character's space right of the caption at the least, to the right edge; a
  // wider character than the design left room for moves it.
  EXPECT_EQ(NoteLinePlace({6960, 6840, 3810, 255}, caption, 120, 10770).left, 6975);
  EXPECT_EQ(NoteLinePlace({6960, 6840, 3810, 255}, caption, 100, 10770),
            (Rect{6960, 6840, 3810, 255}));
  EXPECT_EQ(NoteLinePlace({6960, 6840, 3810, 255}, caption, 100, 14000),
            (Rect{6960, 6840, 7040, 255}));
  // A caption grown wider for a large font pushes it right.
  EXPECT_EQ(NoteLinePlace({6960, 6840, 3810, 255}, {5520, 6840, 1600, 255}, 150, 10770),
            (Rect{7270, 6840, 3500, 255}));
  // No room at all: no width, never less.
  EXPECT_EQ(NoteLinePlace({6960, 6840, 3810, 255}, caption, 150, 6000).width, 0);
}

TEST(WindowModelLayout, ColumnsPageRowAndGrid) {
  const Rect page{400, 100, 350, 300};
  const ColumnsPagePlaces places = LayOutColumnsPage(page, {80, 24}, {120, 16}, {90, 28}, 4);
  EXPECT_EQ(places.save, (Rect{656, 104, 90, 28}));
  EXPECT_EQ(places.count, (Rect{532, 110, 120, 16}));
  EXPECT_EQ(places.filter, (Rect{404, 106, 124, 24}));
  EXPECT_EQ(places.grid, (Rect{400, 136, 350, 264}));
  // Too narrow a page: the filter box gives way first, never below nothing.
  const ColumnsPagePlaces narrow =
      LayOutColumnsPage({0, 0, 100, 20}, {80, 24}, {120, 16}, {90, 28}, 4);
  EXPECT_EQ(narrow.filter.width, 0);
  EXPECT_EQ(narrow.grid.height, 0);
}

TEST(WindowModelLayout, TabOrderKeepsTheDesignsAndAddsTheNewAfter) {
  const WindowControlId design[] = {kFolderBox,       kSubfoldersCheck, kLibrariesCheck,
                                    kColumnBlocksBox, kFileLinesBox,    kStartButton,
                                    kCopyFailedCheck, kDetailsCheck,    kUsesCheck,
                                    kCloseButton,     kBrowseButton};
  EXPECT_TRUE(std::equal(std::begin(design), std::end(design), kWindowTabOrder.begin()));
  EXPECT_EQ(NextInWindowTabOrder(kBrowseButton, false), kResultTabs);
  EXPECT_EQ(NextInWindowTabOrder(kSaveCsvButton, false), kFolderBox);
  EXPECT_EQ(NextInWindowTabOrder(kFolderBox, true), kSaveCsvButton);
  EXPECT_EQ(NextInWindowTabOrder(kNoteLabel, false), kFolderBox);
}

}  // namespace
}  // namespace colvane
