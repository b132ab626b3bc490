// The simulated jump as a chart ("lock-sim"): the VCO's frequency error and the control voltage
// against time, beside the real network's linear response and the window's formula curve, with
// the three lock times marked; and its phase error at each reference edge ("lock-sim-phase").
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

/// The id of LockPhaseErrorChart's chart (of kind LockSimulation, whose styles it shares).
inline constexpr std::string_view kLockPhaseErrorId = "lock-sim-phase";

/// `simulation`'s phase error at each reference edge, in degrees of the reference period (the
/// divider's edge ahead of the reference's positive), over the span LockSimulationChart shows,
/// the simulated lock time marked.
ChartData LockPhaseErrorChart(const analysis::LockSimulation& simulation,
                              const analysis::DesignAnalysis& analysis);

} // namespace marrowick::charts
