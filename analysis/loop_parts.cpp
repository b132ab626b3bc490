// The network evaluated part by part. Unlike the synthesis, this uses the true pi: it describes
// the circuit that gets built, not the numbers the design formulas define.
#include "analysis/loop_parts.h"

#include <numbers>

namespace marrowick {

namespace {

using Complex = std::complex<double>;

Complex capacitor(double c, double omega) {
    // Written out rather than 1 / (j omega C), which would divide by a zero real part.
    return {0, -1 / (omega * c)};
}

/// C3's node to ground: C3, beside R4 in series with C4 at the fourth order.
Complex thirdNodeImpedance(const FilterParts& p, double omega) {
    if (!p.fourthOrder)
        return capacitor(p.c3, omega);
    return 1.0 / (Complex{0, omega * p.c3} + 1.0 / (p.r4 + capacitor(p.c4, omega)));
}

/// The impedance seen by the pump, from its output node to ground.
Complex nodeImpedance(const FilterParts& p, double omega) {
    Complex admittance = Complex{0, omega * p.c1} + 1.0 / (p.r2 + capacitor(p.c2, omega));
    if (p.thirdOrder)
        admittance += 1.0 / (p.r3 + thirdNodeImpedance(p, omega));
    return 1.0 / admittance;
}

/// The R3-C3 (and R4-C4) dividers from the pump node to the VCO input; 1 for the second order.
Complex outputDivider(const FilterParts& p, double omega) {
    if (!p.thirdOrder)
        return 1.0;
    const Complex third = thirdNodeImpedance(p, omega);
    Complex divider = third / (p.r3 + third);
    if (p.fourthOrder)
        divider /= Complex{1, omega * p.r4 * p.c4};
    return divider;
}

} // namespace

FilterParts SecondOrderParts(const LoopDesign& design) {
    FilterParts parts;
    parts.c1 = design.SecondC1;
    parts.c2 = design.SecondC2;
    parts.r2 = design.SecondR2;
    return parts;
}

FilterParts ThirdOrderParts(const LoopDesign& design) {
    FilterParts parts;
    parts.thirdOrder = true;
    parts.c1 = design.ThirdC1;
    parts.c2 = design.ThirdC2;
    parts.r2 = design.ThirdR2;
    parts.r3 = design.ThirdR3;
    parts.c3 = design.ThirdC3;
    return parts;
}

LoopGains GainsOf(const LoopDesign& design) {
    return {design.DetectorGain, design.VcoGain, design.DivideRatio};
}

Complex FilterTransimpedance(const FilterParts& parts, double omega) {
    return nodeImpedance(parts, omega) * outputDivider(parts, omega);
}

Complex OpenLoopGain(const FilterParts& parts, const LoopGains& gains, double omega) {
    const double forward =
        gains.detectorGain * (2 * std::numbers::pi * gains.vcoGain) / gains.divideRatio;
    return forward * FilterTransimpedance(parts, omega) / Complex{0, omega};
}

} // namespace marrowick
