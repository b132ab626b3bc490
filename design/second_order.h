// Synthesis of the passive second-order loop filter (C1 beside C2 in series with R2).
#pragma once

#include "design/calculate.h"

namespace marrowick {

/// Runs after the check chain passed: derives the loop from the given lock time or bandwidth,
/// the filter's C1, C2, R2 and the phase margin, and adds their box texts to `outcome`.
void SynthesizeSecondOrder(const CalculateRequest& request, LoopDesign& design,
                           CalculateOutcome& outcome);

/// The lock-time relation, shared with the third order: the natural frequency from a lock time,
/// and (the same bracketing) the lock time from a natural frequency.
double NaturalFreqFromLockTime(const LoopDesign& design);
double LockTimeFromNaturalFreq(const LoopDesign& design);

} // namespace marrowick
