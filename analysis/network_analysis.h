// Frequency-domain analysis of the loop as built from its parts.
#pragma once

#include "analysis/loop_parts.h"

#include <optional>

namespace marrowick {

struct LoopAnalysis {
    double crossoverHz = 0;    // the highest frequency where |open-loop gain| falls through 1
    double phaseMarginDeg = 0; // 180 + arg(open-loop gain) there, in degrees
    double bandwidth3dBHz = 0; // highest frequency where |G/(1+G)| falls through 1/sqrt(2)
    int crossings = 0;         // how many times |G| falls through 1; more than one is suspect
    double peakingDb = 0;      // the largest 20 log10 |G/(1+G)|
};

/// Empty when the parts or gains are not finite and positive, or no crossing (of |G| through 1,
/// or of |G/(1+G)| through 1/sqrt(2)) is found between 1e-3 Hz and 1e12 Hz.
std::optional<LoopAnalysis> AnalyseLoop(const FilterParts& parts, const LoopGains& gains);

} // namespace marrowick
