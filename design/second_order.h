// Synthesis of the passive second-order loop filter (C1 beside C2 in series with R2).
#pragma once

#include "design/design_mode.h"
#include "design/loop_design.h"
#include "design/synthesis_result.h"

#include <string_view>

namespace marrowick {

/// Runs once the given quantity passed its checks (`design` holds it, the divide ratio and the
/// jump): derives the loop from the lock time or bandwidth that `mode` names, the filter's C1,
/// C2, R2 and the phase margin, and gives their box texts.
SynthesisOutcome SynthesizeSecondOrder(DesignMode mode, std::string_view detectorType,
                                       LoopDesign& design);

/// The same arithmetic on `design` without the texts: whether every value came out finite.
bool RedesignSecondOrder(DesignMode mode, std::string_view detectorType, LoopDesign& design);

/// The design formulas' phase margin in degrees, from the record's loop and time constants.
double SecondOrderPhaseMargin(const LoopDesign& design);

/// The lock-time relation, shared with the third order: the natural frequency from a lock time,
/// and (the same bracketing) the lock time from a natural frequency.
double NaturalFreqFromLockTime(const LoopDesign& design);
double LockTimeFromNaturalFreq(const LoopDesign& design);

} // namespace marrowick
