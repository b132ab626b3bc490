// The loop as the phase-frequency detector sees it: sampled once per reference period.
#pragma once

#include "analysis/polynomial.h"

#include <complex>
#include <optional>
#include <span>

namespace marrowick::analysis {

struct SampledLoopFigures {
    bool stable = false;         // every root of 1 + G(z) inside the unit circle
    double maxPoleMagnitude = 0; // the largest |z| of those roots
    /// 180 degrees + arg G(e^{j w T}), unwrapped from -180 at w -> 0, at the lowest w below pi / T
    /// where |G| = 1; empty when |G| does not fall through 1 there.
    std::optional<double> phaseMarginDeg;
};

/// The charge pump's sampled loop for the open loop G(s) = num / den in s, which has a double
/// pole at s = 0 and simple other poles, and the reference period T in s: the charge of each
/// reference edge is an impulse whose effect g(t) (the inverse transform of G) shows from the next
/// edge on, G(z) = T sum_{k >= 1} g(kT) z^-k. Empty when G is not strictly proper, its pole at 0 is
/// not double, another pole is repeated, or T is not positive and finite.
std::optional<SampledLoopFigures> AnalyseSampledLoop(const Rational& open, double referencePeriod);
/// The same with G's poles, the roots of open.den as Polynomial::roots gives them, at hand.
std::optional<SampledLoopFigures> AnalyseSampledLoop(const Rational& open,
                                                     std::span<const std::complex<double>> poles,
                                                     double referencePeriod);

} // namespace marrowick::analysis
