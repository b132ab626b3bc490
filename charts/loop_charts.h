// The Analysis window's loop charts: the open-loop gain and phase, the closed-loop gain, and the
// frequency error after the jump, each for the exact and the fitted parts, beside the main
// window's formula curve.
#pragma once

#include "analysis/design_analysis.h"
#include "charts/chart_data.h"
#include "design/loop_design.h"

#include <string_view>

namespace marrowick::charts {

/// One of the three loop charts (open loop, closed loop, lock) of an analysed design. `design` is
/// the record Calculate left and `filterOrder` the window's filter order text, for the formula
/// curves.
ChartData LoopChart(ChartKind kind, const LoopDesign& design, std::string_view filterOrder,
                    const analysis::DesignAnalysis& analysis);

} // namespace marrowick::charts
