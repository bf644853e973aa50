// A colour is darkened by mixing it with black and lightened by mixing it with
// white; one of the two always reaches 4.5:1, as black or white does on any background.
#include "present/readable_colour.h"

#include <algorithm>
#include <cmath>

namespace colvane {

namespace {

constexpr RgbColour kBlack{0, 0, 0};
constexpr RgbColour kWhite{255, 255, 255};

double Linear(int channel) {
  const double value = std::clamp(channel, 0, 255) / 255.0;
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

RgbColour Mix(RgbColour colour, RgbColour toward, double share) {
  auto channel = [share](int from, int to) {
    return static_cast<int>(std::lround(from + (to - from) * share));
  };
  return {channel(colour.red, toward.red), channel(colour.green, toward.green),
          channel(colour.blue, toward.blue)};
}

}  // namespace

double RelativeLuminance(RgbColour colour) {
  return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) + 0.0722 * Linear(colour.blue);
}

double ContrastRatio(RgbColour a, RgbColour b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

RgbColour ReadableTextColour(RgbColour background, RgbColour on_light, RgbColour on_dark) {
  // A background is light where black text on it stands out more than white.
  const bool light = ContrastRatio(background, kBlack) >= ContrastRatio(background, kWhite);
  const RgbColour start = light ? on_light : on_dark;
  const RgbColour extreme = light ? kBlack : kWhite;
  constexpr int kSteps = 64;
  for (int step = 0; step < kSteps; ++step) {
    const RgbColour colour = Mix(start, extreme, static_cast<double>(step) / kSteps);
    if (ContrastRatio(colour, background) >= kReadableContrast) return colour;
  }
  return extreme;
}

}  // namespace colvane
