#include "analysis/loop_network.h"

#include <numbers>

namespace marrowick::analysis {

Ladder LadderOf(const FilterParts& parts) {
    Ladder ladder{parts.c1, parts.r2, parts.c2, {}};
    if (parts.thirdOrder)
        ladder.sections.push_back({parts.r3, parts.c3});
    if (parts.thirdOrder && parts.fourthOrder)
        ladder.sections.push_back({parts.r4, parts.c4});
    return ladder;
}

Rational Transimpedance(const Ladder& ladder) {
    const Polynomial s = Polynomial::s();
    // From the VCO's node back to the pump's: with its voltage 1, each node's voltage and the
    // current into the rest of the ladder there, as polynomials.
    Polynomial voltage = Polynomial::constant(1);
    Polynomial current;
    for (auto section = ladder.sections.rbegin(); section != ladder.sections.rend(); ++section) {
        current = current + (section->c * s) * voltage;
        voltage = voltage + section->r * current;
    }
    // The pump node: C1, and C2 through R2, whose admittance s C2 / (1 + s R2 C2) is cleared
    // of its denominator D by multiplying through.
    const Polynomial d = Polynomial::constant(1) + (ladder.r2 * ladder.c2) * s;
    const Polynomial pumpCurrent =
        d * (current + (ladder.c1 * s) * voltage) + (ladder.c2 * s) * voltage;
    return {d, pumpCurrent};
}

Rational OpenLoop(const Ladder& ladder, const LoopGains& gains) {
    const Rational z = Transimpedance(ladder);
    const double k = gains.detectorGain * (2 * std::numbers::pi * gains.vcoGain);
    return {k * z.num, (gains.divideRatio * Polynomial::s()) * z.den};
}

Rational ClosedLoop(const Rational& open) {
    return {open.num, open.num + open.den};
}

} // namespace marrowick::analysis
