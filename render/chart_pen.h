// charts/'s line styles as Qt pens, the one translation for the window's Qt Charts series and the
// report's and the tool's pictures.
#pragma once

#include "charts/chart_style.h"

#include <QColor>
#include <QPen>

namespace marrowick {

QColor ChartColour(charts::Rgb colour);

/// The style's colour, width and dash, with flat caps (a dot is as long as the line is wide).
QPen ChartPen(const charts::LineStyle& style);

} // namespace marrowick
