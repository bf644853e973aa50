// FittedLayout: what each of the Qt window's controls needs to hold its text
// in the user's font and scale, for FitPlaces of the window model.
#pragma once

#include <QSize>
#include <QString>

#include "present/fitted_places.h"

class QWidget;

namespace colvane {

// `widest_text`, where not empty, is the longest text the control will be
// given (a counter's), measured in place of the text it holds now.
TextRoom TextRoomOf(const QWidget& control, QSize design, const QString& widest_text = QString());

// The least gap FitPlaces keeps between neighbours, and the overlap of design
// places that counts as touching, in logical pixels.
inline constexpr int kMinGap = 4;
inline constexpr int kTouching = 1;

}  // namespace colvane
