// Text colours that stay readable on the window's background, light or dark:
// contrast measured as WCAG 2 does, from the relative luminance of each colour.
#pragma once

namespace colvane {

struct RgbColour {
  int red = 0;  // 0 to 255, as are the others
  int green = 0;
  int blue = 0;
  bool operator==(const RgbColour&) const = default;
};

// The contrast that normal-size text needs (WCAG AA).
inline constexpr double kReadableContrast = 4.5;

// The counters' hues: the file count yellow, the seconds and the note blue;
// a darker shade for a light background, a lighter one for a dark background.
inline constexpr RgbColour kYellowOnLight{128, 96, 0};
inline constexpr RgbColour kYellowOnDark{255, 255, 128};
inline constexpr RgbColour kBlueOnLight{0, 0, 255};
inline constexpr RgbColour kBlueOnDark{128, 170, 255};

// 0 for black to 1 for white, from the sRGB channels.
double RelativeLuminance(RgbColour colour);
// From 1 (the same luminance) to 21 (black on white); the order does not matter.
double ContrastRatio(RgbColour a, RgbColour b);

// A text colour on `background`: `on_light` where the background is light and
// `on_dark` where it is dark, each taken darker or lighter, keeping its hue,
// until its contrast with the background reaches kReadableContrast.
RgbColour ReadableTextColour(RgbColour background, RgbColour on_light, RgbColour on_dark);

}  // namespace colvane
