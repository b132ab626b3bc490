// What a chart reads at the cursor, as an instrument's marker does: the curve nearest to it and
// that curve's value there, not the cursor's own coordinates.
#pragma once

#include "charts/chart_data.h"

#include <array>
#include <cstddef>
#include <optional>

namespace marrowick::charts {

struct CurveReading {
    std::size_t curve = 0; ///< index into ChartData::curves
    double x = 0, y = 0;   ///< the curve's point at the cursor's x, in the data's units
};

/// The curve of `chart` whose value at `x` lies nearest to the cursor's height, `cursorY[a]` in
/// value axis a's units; distances count in fractions of each axis's span on view, `ySpan[a]`,
/// so that the two axes compare. The value is interpolated between the samples either side of
/// `x` (in log10 x on a logarithmic chart); none where no curve spans `x`.
std::optional<CurveReading> NearestCurve(const ChartData& chart, double x,
                                         const std::array<double, 2>& cursorY,
                                         const std::array<double, 2>& ySpan);

} // namespace marrowick::charts
