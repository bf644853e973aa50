// Text colours that stay readable on the window's background, light or dark:
// contrast measured as WCAG 2 does, from the relative luminance of each colour.
#pragma once

#include <QColor>

namespace colvane {

// The contrast that normal-size text needs (WCAG AA).
inline constexpr double kReadableContrast = 4.5;

// 0 for black to 1 for white, from the sRGB channels.
double RelativeLuminance(const QColor& colour);
// From 1 (the same luminance) to 21 (black on white); the order does not matter.
double ContrastRatio(const QColor& a, const QColor& b);

// A text colour on `background`: `on_light` where the background is light and
// `on_dark` where it is dark, each taken darker or lighter, keeping its hue,
// until its contrast with the background reaches kReadableContrast.
QColor ReadableTextColour(const QColor& background, const QColor& on_light, const QColor& on_dark);

}  // namespace colvane
