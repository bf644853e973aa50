// Tests of the readable colours: every hue reaches the contrast that text
// needs on light, dark and middle backgrounds, and keeps its hue.
#include "present/readable_colour.h"

#include <gtest/gtest.h>

namespace colvane {
namespace {

TEST(WindowModelColour, ContrastRatioAsWcagDefinesIt) {
  EXPECT_NEAR(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio({119, 119, 119}, {255, 255, 255}), 4.48, 0.01);
  EXPECT_NEAR(ContrastRatio({10, 20, 30}, {10, 20, 30}), 1.0, 1e-9);
}

TEST(WindowModelColour, EveryHueReadableOnEveryBackground) {
  const RgbColour backgrounds[] = {{255, 255, 255}, {239, 239, 239}, {0, 0, 0},       {49, 54, 59},
                                   {128, 128, 128}, {118, 118, 118}, {255, 255, 128}, {0, 0, 255}};
  for (const RgbColour background : backgrounds) {
    for (const auto& [light, dark] :
         {std::pair{kYellowOnLight, kYellowOnDark}, std::pair{kBlueOnLight, kBlueOnDark}}) {
      const RgbColour text = ReadableTextColour(background, light, dark);
      EXPECT_GE(ContrastRatio(text, background), kReadableContrast)
          << background.red << "," << background.green << "," << background.blue;
    }
  }
}

TEST(WindowModelColour, TheHueIsKeptWhereItIsReadable) {
  // The design's blue on white is readable as it is; the yellow of a dark
  // background too.
  EXPECT_EQ(ReadableTextColour({255, 255, 255}, kBlueOnLight, kBlueOnDark), kBlueOnLight);
  EXPECT_EQ(ReadableTextColour({0, 0, 0}, kYellowOnLight, kYellowOnDark), kYellowOnDark);
  // On a light grey the amber darkens but stays amber: red over green over blue.
  const RgbColour amber = ReadableTextColour({200, 200, 200}, kYellowOnLight, kYellowOnDark);
  EXPECT_GT(amber.red, amber.green);
  EXPECT_GT(amber.green, amber.blue);
}

}  // namespace
}  // namespace colvane
