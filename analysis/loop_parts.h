// The filter's parts and the loop's gains as the design leaves them, and the network they make
// evaluated part by part at one frequency, independent of the closed-form design relations, so
// that the two can check each other.
#pragma once

#include "design/loop_design.h"

#include <complex>

namespace marrowick {

/// The filter's parts, in farads and ohms. Second order: C1 from the pump output to ground,
/// beside R2 in series with C2. Third order adds R3 from that node to C3, whose voltage drives
/// the VCO; fourth order adds R4 from C3 to C4, whose voltage drives it instead.
struct FilterParts {
    bool thirdOrder = false; ///< R3 and C3 are there: the third and the fourth order
    double c1 = 0, c2 = 0, r2 = 0;
    double r3 = 0, c3 = 0;    // third and fourth order
    double r4 = 0, c4 = 0;    // fourth order only
    bool fourthOrder = false; ///< R4 and C4 too (with `thirdOrder`)
    int order() const { return fourthOrder ? 4 : thirdOrder ? 3 : 2; }
    friend bool operator==(const FilterParts&, const FilterParts&) = default;
};

struct LoopGains {
    double detectorGain = 0; // A/rad
    double vcoGain = 0; // Hz/V (the record's unit); the analysis turns it into rad/s/V with 2*pi
    double divideRatio = 0; // N
};

FilterParts SecondOrderParts(const LoopDesign& design);
FilterParts ThirdOrderParts(const LoopDesign& design);
LoopGains GainsOf(const LoopDesign& design);

/// The filter's transimpedance (V/A) from the pump current to the VCO's control voltage at
/// s = j*omega.
std::complex<double> FilterTransimpedance(const FilterParts& parts, double omega);

/// Charge pump, filter, VCO (Kvco/s) and divider (1/N) at s = j*omega.
std::complex<double> OpenLoopGain(const FilterParts& parts, const LoopGains& gains, double omega);

} // namespace marrowick
