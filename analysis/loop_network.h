// The loop built from its parts: the filter as a passive ladder, and the loop's transfer
// functions as ratios of polynomials in s.
#pragma once

#include "analysis/loop_parts.h"
#include "analysis/polynomial.h"

#include <vector>

namespace marrowick::analysis {

/// A section of the ladder towards the VCO: R in series, then C to ground.
struct RcSection {
    double r = 0;
    double c = 0;
};

/// C1 from the pump node to ground beside R2 in series with C2; then any number of R-C sections,
/// the last one's capacitor voltage driving the VCO (none: the pump node drives it). The third
/// order is one section (R3, C3); a fourth order would be two.
struct Ladder {
    double c1 = 0;
    double r2 = 0;
    double c2 = 0;
    std::vector<RcSection> sections;
};

Ladder LadderOf(const FilterParts& parts);

/// The filter's transimpedance V_vco / I_pump.
Rational Transimpedance(const Ladder& ladder);

/// G(s) = Kd Z(s) (2 pi Kvco) / (N s): Kd in A/rad, Kvco in Hz/V, N the divide ratio.
Rational OpenLoop(const Ladder& ladder, const LoopGains& gains);

/// T(s) = G / (1 + G).
Rational ClosedLoop(const Rational& open);

} // namespace marrowick::analysis
