// The file counter's amber: a yellow that stays readable on the window's
// background, whatever colours the user's theme gives it.
#pragma once

namespace colvane {

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};

// The contrast ratio of two colours as accessibility guidelines define it:
// 1 for the same colour, 21 for black on white.
double ContrastRatio(Rgb first, Rgb second);

// Text smaller than 18 points needs this contrast to be read easily.
inline constexpr double kReadableContrast = 4.5;

// The brightest amber (red to green as 4 to 3, no blue) with a readable
// contrast against `background`: a dark amber on a light background, a bright
// one on a dark background. Black or white where no amber reaches it.
Rgb ReadableAmber(Rgb background);

}  // namespace colvane
