// The window's layout is given in twips (1/1440 inch); Qt places widgets in
// logical pixels at 96 per inch, which its high-DPI scaling carries to any screen.
#pragma once

#include <QRect>

namespace colvane {

inline constexpr int kTwipsPerPixel = 15;

// Rounded to the nearest pixel, halves up: a few places (1,328 twips) fall between pixels.
constexpr int TwipsToPixels(int twips) {
  return (2 * twips + kTwipsPerPixel) / (2 * kTwipsPerPixel);
}

inline QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
               TwipsToPixels(height));
}

}  // namespace colvane
