// The loop analysed from its parts. Unlike the synthesis, this uses the true pi: it describes
// the circuit that gets built, not the numbers the design formulas define.
#include "design/network_analysis.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace marrowick {

namespace {

using Complex = std::complex<double>;

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

// The scanned range, as log10 of hertz. Twenty points a decade resolve every crossing of these
// smooth, at most third-order responses (the closed loop's peak spans most of a decade);
// bisection then refines it.
constexpr double kLowestExponent = -3;
constexpr double kHighestExponent = 12;
constexpr int kPointsPerDecade = 20;
constexpr int kGridPoints = int((kHighestExponent - kLowestExponent) * kPointsPerDecade) + 1;

bool positiveFinite(double value) {
    return std::isfinite(value) && value > 0;
}

bool finite(Complex value) {
    return std::isfinite(value.real()) && std::isfinite(value.imag());
}

Complex capacitor(double c, double omega) {
    // Written out rather than 1 / (j omega C), which would divide by a zero real part.
    return {0, -1 / (omega * c)};
}

/// The impedance seen by the pump, from its output node to ground.
Complex nodeImpedance(const FilterParts& p, double omega) {
    Complex admittance = Complex{0, omega * p.c1} + 1.0 / (p.r2 + capacitor(p.c2, omega));
    if (p.thirdOrder)
        admittance += 1.0 / (p.r3 + capacitor(p.c3, omega));
    return 1.0 / admittance;
}

/// The R3-C3 divider from the pump node to the VCO input; 1 for the second order.
Complex outputDivider(const FilterParts& p, double omega) {
    if (!p.thirdOrder)
        return 1.0;
    return 1.0 / Complex{1, omega * p.r3 * p.c3};
}

double forwardGain(const LoopGains& g) {
    return g.detectorGain * (kTwoPi * g.vcoGain) / g.divideRatio;
}

/// The open-loop phase in radians, unwrapped: the node impedance of a passive network lies in
/// [-pi/2, 0], the divider adds down to -pi/2 and the VCO's integrator -pi/2, so the sum is
/// formed term by term instead of taking one arg that would wrap below -pi.
double openLoopPhase(const FilterParts& p, double omega) {
    double phase = std::arg(nodeImpedance(p, omega)) - std::numbers::pi / 2;
    if (p.thirdOrder)
        phase -= std::atan(omega * p.r3 * p.c3);
    return phase;
}

double omegaAt(double exponent) {
    return kTwoPi * std::pow(10.0, exponent);
}

/// The grid's angular frequencies, formed once.
const std::vector<double>& gridOmegas() {
    static const std::vector<double> omegas = [] {
        std::vector<double> list(kGridPoints);
        for (int i = 0; i < kGridPoints; ++i)
            list[i] = omegaAt(kLowestExponent + double(i) / kPointsPerDecade);
        return list;
    }();
    return omegas;
}

/// The log10 frequency of the last place where `above` turns false for the `measure` of the
/// open-loop gain, on the scanned grid (whose measures are `grid`), bisected with `gainAt` until
/// the bracketing exponents are neighbouring doubles. Empty without such a place.
template <typename Measure, typename Above, typename GainAt>
std::optional<double> lastFallThrough(Measure measure, const std::vector<double>& grid, Above above,
                                      GainAt gainAt) {
    std::optional<double> low;
    for (int i = 1; i < kGridPoints; ++i)
        if (above(grid[i - 1]) && !above(grid[i]))
            low = kLowestExponent + double(i - 1) / kPointsPerDecade;
    if (!low)
        return std::nullopt;

    double lo = *low;
    double hi = lo + 1.0 / kPointsPerDecade;
    for (;;) {
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi)
            break;
        const Complex g = gainAt(mid);
        if (finite(g) && above(measure(g)))
            lo = mid;
        else
            hi = mid;
    }
    return lo + (hi - lo) / 2;
}

bool validInputs(const FilterParts& p, const LoopGains& g) {
    const bool second = positiveFinite(p.c1) && positiveFinite(p.c2) && positiveFinite(p.r2);
    const bool third = !p.thirdOrder || (positiveFinite(p.r3) && positiveFinite(p.c3));
    const bool gains = positiveFinite(g.detectorGain) && positiveFinite(g.vcoGain) &&
                       positiveFinite(g.divideRatio) && positiveFinite(forwardGain(g));
    return second && third && gains;
}

/// The same loop with C1 scaled to 1: capacitances divided and resistances multiplied by the old
/// C1, and the detector gain divided by it, leave every time constant and the loop gain as they
/// were, and keep the impedances of far-off but consistent designs (picofarads given in farads
/// times 1e-300, say) away from overflow. The second order's unused R3 and C3 are dropped.
struct ScaledLoop {
    FilterParts parts;
    LoopGains gains;
};

ScaledLoop scaledToUnitC1(const FilterParts& p, const LoopGains& g) {
    const double scale = p.c1;
    ScaledLoop loop{p, g};
    loop.parts.c1 = 1;
    loop.parts.c2 = p.c2 / scale;
    loop.parts.r2 = p.r2 * scale;
    loop.parts.r3 = p.thirdOrder ? p.r3 * scale : 0;
    loop.parts.c3 = p.thirdOrder ? p.c3 / scale : 0;
    loop.gains.detectorGain = g.detectorGain / scale;
    return loop;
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
    return forwardGain(gains) * FilterTransimpedance(parts, omega) / Complex{0, omega};
}

std::optional<LoopAnalysis> AnalyseLoop(const FilterParts& givenParts,
                                        const LoopGains& givenGains) {
    if (!validInputs(givenParts, givenGains))
        return std::nullopt;
    // Named rather than a structured binding: the lambdas below capture them.
    const ScaledLoop scaled = scaledToUnitC1(givenParts, givenGains);
    const FilterParts& parts = scaled.parts;
    const LoopGains& gains = scaled.gains;
    if (!validInputs(parts, gains))
        return std::nullopt;

    // A gain that still overflows somewhere on the scan cannot be judged, and ends the analysis.
    const auto openMagnitude = [](Complex g) {
        return std::abs(g);
    };
    const auto closedMagnitude = [](Complex g) {
        return std::abs(g) / std::abs(1.0 + g);
    };
    std::vector<double> open(kGridPoints);
    std::vector<double> closed(kGridPoints);
    for (int i = 0; i < kGridPoints; ++i) {
        const Complex g = OpenLoopGain(parts, gains, gridOmegas()[i]);
        open[i] = openMagnitude(g);
        closed[i] = open[i] / std::abs(1.0 + g);
        if (!finite(g) || !std::isfinite(open[i]) || std::isnan(closed[i]))
            return std::nullopt;
    }
    const auto gainAt = [&](double exponent) {
        return OpenLoopGain(parts, gains, omegaAt(exponent));
    };
    const auto aboveUnity = [](double magnitude) {
        return magnitude >= 1;
    };
    const auto aboveHalfPower = [](double magnitude) {
        return magnitude >= std::numbers::sqrt2 / 2;
    };

    const std::optional<double> crossover =
        lastFallThrough(openMagnitude, open, aboveUnity, gainAt);
    if (!crossover)
        return std::nullopt;
    const std::optional<double> bandwidth =
        lastFallThrough(closedMagnitude, closed, aboveHalfPower, gainAt);
    if (!bandwidth)
        return std::nullopt;

    LoopAnalysis analysis;
    analysis.crossoverHz = std::pow(10.0, *crossover);
    analysis.phaseMarginDeg = 180 + openLoopPhase(parts, omegaAt(*crossover)) * kDegreesPerRadian;
    analysis.bandwidth3dBHz = std::pow(10.0, *bandwidth);
    if (!std::isfinite(analysis.phaseMarginDeg))
        return std::nullopt;
    return analysis;
}

} // namespace marrowick
