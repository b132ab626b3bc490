/*
 * Finds which curve of a chart passes closest to a cursor and what it reads there. Each curve is
 * first interpolated at the cursor's x; the vertical distances are then divided by the span of the
 * curve's own axis, and the smallest wins. Nothing is kept between calls.
 */
#include "charts/chart_reading.h"

#include <algorithm>
#include <cmath>

namespace marrowick::charts {

namespace {

/// The curve's y at `x`, linear between its neighbouring samples; none outside its samples or
/// where either neighbour is not finite.
std::optional<double> valueAt(const ChartCurve& curve, double x, bool logX) {
    const std::size_t n = std::min(curve.x.size(), curve.y.size());
    const auto position = [logX](double v) {
        return logX ? std::log10(v) : v;
    };
    const double at = position(x);
    for (std::size_t i = 1; i < n; ++i) {
        const double x0 = curve.x[i - 1], x1 = curve.x[i];
        // The x samples may run either way, and a NaN among them fails the test, so its segments
        // are passed over.
        if (!(std::min(x0, x1) <= x && x <= std::max(x0, x1)))
            continue;
        const double y0 = curve.y[i - 1], y1 = curve.y[i];
        if (!std::isfinite(y0) || !std::isfinite(y1))
            continue;
        const double p0 = position(x0), p1 = position(x1);
        // Two samples at one x, as in a step curve, would divide by zero below.
        if (p1 == p0)
            return y1;
        // On a logarithmic axis, from 0 at x = 10 to -40 at x = 1000, x = 100 lies halfway and
        // reads -20.
        return y0 + (y1 - y0) * (at - p0) / (p1 - p0);
    }
    return std::nullopt;
}

} // namespace

std::optional<CurveReading> NearestCurve(const ChartData& chart, double x,
                                         const std::array<double, 2>& cursorY,
                                         const std::array<double, 2>& ySpan) {
    if (!std::isfinite(x) || (chart.logX && !(x > 0)))
        return std::nullopt;
    std::optional<CurveReading> nearest;
    double nearestDistance = 0;
    for (std::size_t i = 0; i < chart.curves.size(); ++i) {
        const ChartCurve& curve = chart.curves[i];
        const std::size_t axis = curve.axis == 1 ? 1 : 0;
        const std::optional<double> y = valueAt(curve, x, chart.logX);
        if (!y || !(ySpan[axis] > 0))
            continue;
        const double distance = std::fabs(*y - cursorY[axis]) / ySpan[axis];
        // The strict comparison leaves a tie with the earlier curve.
        if (!nearest || distance < nearestDistance) {
            nearest = CurveReading{i, x, *y};
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace marrowick::charts
