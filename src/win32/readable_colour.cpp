// Relative luminance from sRGB channels, linearised by the sRGB transfer curve.
#include "win32/readable_colour.h"

#include <algorithm>
#include <cmath>

namespace colvane {
namespace {

double Linear(int channel) {
  // The 255.0 keeps the fraction; integer division would make each channel from 0 to 254 zero.
  const double value = channel / 255.0;
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb colour) {
  return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) + 0.0722 * Linear(colour.blue);
}

}  // namespace

double ContrastRatio(Rgb first, Rgb second) {
  const double a = Luminance(first);
  const double b = Luminance(second);
  // Lighter over darker, so argument order doesn't matter; black and white give 1.05 / 0.05 = 21.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Rgb ReadableAmber(Rgb background) {
  // Counts down so that the first match is the brightest.
  for (int red = 255; red >= 0; --red) {
    const Rgb amber{red, red * 3 / 4, 0};
    if (ContrastRatio(amber, background) >= kReadableContrast) return amber;
  }
  // Red 0 was black, so black failed too: grey 100 gives it about 3.5, white 5.9.
  const Rgb black{0, 0, 0};
  const Rgb white{255, 255, 255};
  return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

}  // namespace colvane
