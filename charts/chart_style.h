// How each curve source is drawn, in one table that the window's Qt Charts views, the report's
// pictures and the tool's pictures all read: the colour, the dash and the pen's width per source
// and value axis, the marks' lines and the grid's colours. Plain data, no Qt: the drawing sides
// turn a style into their own pen.
#pragma once

#include "charts/chart_data.h"

#include <cstdint>

namespace marrowick::charts {

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

/// The dash of a line; the patterns are those of Qt's pen styles, in units of the pen's width.
enum class Dash { Solid, Dashed, Dotted, DashDot };

struct LineStyle {
    Rgb colour;
    Dash dash = Dash::Solid;
    double width = 2; ///< in pixels of the chart as drawn (device-independent on screen)
};

/// A curve of `source` on value axis `axis` (0 the left, 1 the right) of a chart of `kind`.
LineStyle CurveStyle(CurveSource source, int axis, ChartKind kind);
LineStyle CurveStyle(const ChartCurve& curve, ChartKind kind);

/// A mark (a vertical or a horizontal line) of `source`: its source's colour, thin and dotted,
/// so that it never reads as a curve.
LineStyle MarkStyle(CurveSource source);

/// The grid's lines: the major ticks' and the minor ticks'.
struct GridStyle {
    Rgb major, minor;
};
GridStyle ChartGrid();

} // namespace marrowick::charts
