// The file counter's amber against the backgrounds themes give a window.
#include "win32/readable_colour.h"

#include <gtest/gtest.h>

namespace colvane {
namespace {

TEST(ReadableColour, ContrastRatioMatchesTheKnownPairs) {
  EXPECT_NEAR(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio({119, 119, 119}, {255, 255, 255}), 4.48, 0.01);
  EXPECT_NEAR(ContrastRatio({12, 34, 56}, {12, 34, 56}), 1.0, 1e-9);
}

TEST(ReadableColour, TheAmberIsReadableAndStillYellowOnAnyBackground) {
  const Rgb backgrounds[] = {
      {240, 240, 240},  // Windows 10 and 11 window face
      {212, 208, 200},  // the classic theme's face
      {255, 255, 255}, {0, 0, 0}, {32, 32, 32}, {64, 64, 64}, {255, 255, 0},
  };
  for (const Rgb& background : backgrounds) {
    const Rgb amber = ReadableAmber(background);
    const double contrast = ContrastRatio(amber, background);
    EXPECT_GE(contrast, kReadableContrast) << background.red << "," << background.green;
    if (amber.red > 0) {
      EXPECT_EQ(amber.green, amber.red * 3 / 4);
      EXPECT_EQ(amber.blue, 0);
    }
  }
  // On the usual light face: as bright as the contrast allows, so one step
  // brighter is no longer readable.
  const Rgb face{240, 240, 240};
  const Rgb amber = ReadableAmber(face);
  EXPECT_GT(amber.red, 100);
  const Rgb brighter{amber.red + 1, (amber.red + 1) * 3 / 4, 0};
  EXPECT_LT(ContrastRatio(brighter, face), kReadableContrast);
  // On a dark background the amber is at its brightest.
  EXPECT_EQ(ReadableAmber({0, 0, 0}).red, 255);
}

}  // namespace
}  // namespace colvane
