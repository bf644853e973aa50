// A colour is darkened by mixing it with black and lightened by mixing it with
// white; one of the two always reaches 4.5:1, as black or white does on any background.
#include "ui/readable_colour.h"

#include <algorithm>
#include <cmath>

namespace colvane {

namespace {

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor Mix(const QColor& colour, const QColor& toward, double share) {
  auto channel = [share](double from, double to) { return from + (to - from) * share; };
  return QColor::fromRgbF(static_cast<float>(channel(colour.redF(), toward.redF())),
                          static_cast<float>(channel(colour.greenF(), toward.greenF())),
                          static_cast<float>(channel(colour.blueF(), toward.blueF())));
}

}  // namespace

double RelativeLuminance(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextColour(const QColor& background, const QColor& on_light, const QColor& on_dark) {
  // A background is light where black text on it stands out more than white.
  const bool light = ContrastRatio(background, Qt::black) >= ContrastRatio(background, Qt::white);
  const QColor start = light ? on_light : on_dark;
  const QColor extreme = light ? QColor(Qt::black) : QColor(Qt::white);
  constexpr int kSteps = 64;
  for (int step = 0; step < kSteps; ++step) {
    const QColor colour = Mix(start, extreme, static_cast<double>(step) / kSteps);
    if (ContrastRatio(colour, background) >= kReadableContrast) return colour.toRgb();
  }
  return extreme;
}

}  // namespace colvane
