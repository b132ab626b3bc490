// Synthesis of the passive third-order loop filter (the second order's C1, C2, R2, then R3 in
// the rail and C3 to ground behind it).
#pragma once

#include "design/calculate.h"

namespace marrowick {

/// Runs after the check chain passed: derives the loop from the given lock time or bandwidth,
/// the pole ratio, the five components and the phase margin, and adds their box texts to
/// `outcome`.
void SynthesizeThirdOrder(const CalculateRequest& request, LoopDesign& design,
                          CalculateOutcome& outcome);

/// b, the ratio that places the filter's two poles above the natural frequency; zeta alone.
double PoleRatioFor(double zeta);

} // namespace marrowick
