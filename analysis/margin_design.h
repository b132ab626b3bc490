// The filter designed the other way round: from the open-loop crossover frequency and the phase
// margin there, as most engineers and the vendors' tools design it. This is the gamma-optimised
// method of D. Banerjee, "PLL Performance, Simulation and Design" (5th ed., 2017), chapters on
// passive second-, third- and fourth-order filters: the time constants from the crossover, the
// margin, gamma and the pole ratios T31 = T3/T1 and T43 = T4/T3; the filter's coefficients
// A0..A3 from them and the loop gain; then the parts.
#pragma once

#include "analysis/loop_parts.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace marrowick::analysis {

/// A part the margin design keeps at a value typed by the engineer (farads or ohms).
struct LockedPart {
    std::string name; ///< "C1".."C4", "R2".."R4"
    double value = 0;
    friend bool operator==(const LockedPart&, const LockedPart&) = default;
};

/// What the margin design takes beyond the loop's gains.
struct MarginInputs {
    double crossoverHz = 0;    ///< fc, where |G| = 1
    double phaseMarginDeg = 0; ///< the margin wanted at fc
    double gamma = 1.024; ///< T2 = gamma / (wc^2 (T1 + T3 + T4)); 1 puts the margin's peak at fc
    double t31 = 0.6;     ///< T3 / T1 (third and fourth order)
    double t43 = 0.4;     ///< T4 / T3 (fourth order)
    int order = 3;        ///< 2, 3 or 4
    /// The extra attenuation (dB) the higher poles give the reference spur at f_PFD: how far
    /// |Z(j 2 pi f_PFD)| lies below that of the second-order filter with the same crossover,
    /// margin and gamma. Given, it sets T31 (third order) or T31 and T43 (fourth order).
    std::optional<double> spurAttenuationDb;
    /// Parts held at the engineer's values ("C1".."C4", "R2".."R4"), the design solved around
    /// them.
    std::vector<LockedPart> lockedParts;
    friend bool operator==(const MarginInputs&, const MarginInputs&) = default;
};

/// The time constants (s) and the coefficients of the filter's impedance
/// Z(s) = (1 + s T2) / (s (A3 s^3 + A2 s^2 + A1 s + A0)); those the order lacks are 0.
struct MarginTimeConstants {
    double t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    double a0 = 0, a1 = 0, a2 = 0, a3 = 0;
};

struct MarginDesign {
    MarginInputs inputs; ///< gamma, T31 and T43 as the design used them (solved where free)
    MarginTimeConstants constants;
    FilterParts parts; ///< every part above 0, the coefficients met
};

/// Why no filter exists for `inputs` and `gains` (Kd A/rad, Kvco Hz/V, N), in a sentence for the
/// user that names the input to change; empty where one does.
std::optional<std::string> MarginProblem(const MarginInputs& inputs, const LoopGains& gains,
                                         double detectorHz = 0);

/// The filter for `inputs` and `gains`, or the sentence MarginProblem gives. The filter is
/// checked on its own parts: analysed as built, its loop crosses 0 dB within 1e-6 of the
/// crossover asked (relative) with a margin within 1e-6 degrees of the one asked; a filter that
/// misses (digits lost to an extreme gamma or pole ratio) is refused with what it gave instead.
/// `detectorHz` is f_PFD, which an asked spur attenuation needs (refused without it). The
/// fourth order's free parts (C1 and R3) are those of least resistor noise at the crossover.
std::variant<MarginDesign, std::string>
DesignByMargin(const MarginInputs& inputs, const LoopGains& gains, double detectorHz = 0);

/// The attenuation at `detectorHz` that `constants` give against `secondOrder` (the second
/// order's with the same crossover, margin and gamma), in dB.
double SpurAttenuationDb(const MarginTimeConstants& constants,
                         const MarginTimeConstants& secondOrder, double detectorHz);

/// The attenuation at `detectorHz` that `inputs`' pole ratios give (its own spur attenuation
/// ignored) against the second order with the same crossover, margin and gamma, in dB: 0 for a
/// second order.
double MarginSpurAttenuationDb(const MarginInputs& inputs, const LoopGains& gains,
                               double detectorHz);

/// The resistors' noise at the VCO's input at `omega`, over 4kT (ohms): the sum of R |H_R|^2,
/// H_R the transfer from a noise voltage in series with R (by reciprocity, the current through
/// R for a unit current into the VCO's node, as resistor_noise.h derives).
double ResistorNoiseOhms(const FilterParts& parts, double omega);

} // namespace marrowick::analysis
