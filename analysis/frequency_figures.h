// The loop's frequency-domain figures worked out on its polynomials: each crossing is a root in
// x = w^2 of a difference of squared magnitudes, rather than a place found on a scan.
#pragma once

#include "analysis/polynomial.h"

#include <complex>
#include <limits>
#include <optional>
#include <span>

namespace marrowick::analysis {

/// The frequencies the figures are looked for in, hertz; the whole axis unless narrowed.
struct FrequencyBand {
    double lowestHz = 0;
    double highestHz = std::numeric_limits<double>::infinity();
};

struct FrequencyFigures {
    double crossoverHz = 0;    ///< the highest frequency where |G| falls through 1
    int crossings = 0;         ///< how many times |G| falls through 1 in the band
    double phaseMarginDeg = 0; ///< 180 + arg G at the crossover, unwrapped, in degrees
    double bandwidth3dBHz = 0; ///< the highest frequency where |G/(1+G)| falls through 1/sqrt(2)
    double peakingDb = 0;      ///< the largest 20 log10 |G/(1+G)| in the band
};

/// The figures of the loop whose open-loop gain is `open`, G(s), and closed loop G/(1+G).
/// The phase sums the angles of G's factors, so that it runs on continuously where a single
/// arg would wrap: a passive ladder's loop starts at -180 degrees and falls from there.
/// Empty when a coefficient is not finite, either polynomial is zero, |G| does not fall through
/// 1 or |G/(1+G)| through 1/sqrt(2) in the band, or a figure comes out infinite.
std::optional<FrequencyFigures> FindFrequencyFigures(const Rational& open,
                                                     const FrequencyBand& band = {});
/// The same with G's poles, the roots of open.den as Polynomial::roots gives them, at hand: the
/// loop as built works them out once for its figures and its sampled loop.
std::optional<FrequencyFigures> FindFrequencyFigures(const Rational& open,
                                                     std::span<const std::complex<double>> poles,
                                                     const FrequencyBand& band = {});

} // namespace marrowick::analysis
