// Synthesis of the passive third-order loop filter (the second order's C1, C2, R2, then R3 in
// the rail and C3 to ground behind it).
#pragma once

#include "design/design_mode.h"
#include "design/loop_design.h"
#include "design/synthesis_result.h"

#include <string_view>

namespace marrowick {

/// Runs once the given quantity passed its checks (`design` holds it, the divide ratio and the
/// jump): derives the loop from the lock time or bandwidth that `mode` names, the pole ratio, the
/// five components and the phase margin, and gives their box texts.
SynthesisOutcome SynthesizeThirdOrder(DesignMode mode, std::string_view detectorType,
                                      LoopDesign& design);

/// The same arithmetic on `design` without the texts: whether every value came out finite.
bool RedesignThirdOrder(DesignMode mode, std::string_view detectorType, LoopDesign& design);

/// The design formulas' phase margin in degrees, from the record's loop and time constants.
double ThirdOrderPhaseMargin(const LoopDesign& design);

/// b, the ratio that places the filter's two poles above the natural frequency; zeta alone.
double PoleRatioFor(double zeta);

} // namespace marrowick
