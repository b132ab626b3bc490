// The loop analysed from its parts: the ladder's polynomials, and the figures worked out on them.
#include "analysis/network_analysis.h"

#include "analysis/frequency_figures.h"
#include "analysis/loop_network.h"

#include <cmath>
#include <numbers>

namespace marrowick {

namespace {

// The band the figures are looked for in, as the plots show the loop.
constexpr analysis::FrequencyBand kBand{1e-3, 1e12};

bool positiveFinite(double value) {
    return std::isfinite(value) && value > 0;
}

bool validInputs(const FilterParts& p, const LoopGains& g) {
    const bool second = positiveFinite(p.c1) && positiveFinite(p.c2) && positiveFinite(p.r2);
    const bool third = !p.thirdOrder || (positiveFinite(p.r3) && positiveFinite(p.c3));
    const bool fourth = !p.fourthOrder || (positiveFinite(p.r4) && positiveFinite(p.c4));
    const double forward = g.detectorGain * (2 * std::numbers::pi * g.vcoGain) / g.divideRatio;
    const bool gains = positiveFinite(g.detectorGain) && positiveFinite(g.vcoGain) &&
                       positiveFinite(g.divideRatio) && positiveFinite(forward);
    return second && third && fourth && gains;
}

/// The same loop with C1 scaled to 1: capacitances divided and resistances multiplied by the old
/// C1, and the detector gain divided by it, leave every time constant and the loop gain as they
/// were, and keep the coefficients of far-off but consistent designs (picofarads given in farads
/// times 1e-300, say) away from overflow. The parts an order does not have are dropped.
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
    loop.parts.r4 = p.fourthOrder ? p.r4 * scale : 0;
    loop.parts.c4 = p.fourthOrder ? p.c4 / scale : 0;
    // The loop gain as one factor, Kd 2 pi Kvco / N over the old C1: gains far off in opposite
    // directions (a subnormal Kd and N, say) then never meet the polynomials' arithmetic apart.
    const double forward = g.detectorGain * (2 * std::numbers::pi * g.vcoGain) / g.divideRatio;
    loop.gains.detectorGain = forward / scale / (2 * std::numbers::pi);
    loop.gains.vcoGain = 1;
    loop.gains.divideRatio = 1;
    return loop;
}

} // namespace

std::optional<LoopAnalysis> AnalyseLoop(const FilterParts& givenParts,
                                        const LoopGains& givenGains) {
    if (!validInputs(givenParts, givenGains))
        return std::nullopt;
    const auto [parts, gains] = scaledToUnitC1(givenParts, givenGains);
    if (!validInputs(parts, gains))
        return std::nullopt;

    const auto figures =
        analysis::FindFrequencyFigures(analysis::OpenLoop(analysis::LadderOf(parts), gains), kBand);
    if (!figures)
        return std::nullopt;
    LoopAnalysis analysis;
    analysis.crossoverHz = figures->crossoverHz;
    analysis.phaseMarginDeg = figures->phaseMarginDeg;
    analysis.bandwidth3dBHz = figures->bandwidth3dBHz;
    analysis.crossings = figures->crossings;
    analysis.peakingDb = figures->peakingDb;
    return analysis;
}

} // namespace marrowick
