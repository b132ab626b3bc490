// The simulated jump as a chart ("lock-sim"): the VCO's frequency error and the control voltage
// against time, beside the real network's linear response and the window's formula curve, with
// the three lock times marked.
#pragma once

#include "analysis/design_analysis.h"
#include "analysis/lock_simulation.h"
#include "charts/chart_data.h"
#include "design/loop_design.h"

#include <string_view>

namespace marrowick::charts {

/// `simulation` of the analysed design's fitted parts; `design` and `filterOrder` as for
/// LoopChart, for the linear and formula curves.
ChartData LockSimulationChart(const analysis::LockSimulation& simulation, const LoopDesign& design,
                              std::string_view filterOrder,
                              const analysis::DesignAnalysis& analysis);

} // namespace marrowick::charts
