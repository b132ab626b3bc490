// The loop analysis on any filter parts and gains: the default design's, scaled, negated, zeroed
// or replaced by any 64 bits (NaN and infinities included). A returned analysis has finite
// figures inside the scanned range, and they describe the loop: the open-loop gain is 1 at the
// crossover and falls below it for good after, the closed loop is at -3 dB at the bandwidth, and
// the phase margin is the angle of the open-loop gain there, within what a passive RC filter
// can give. Every call returns (libFuzzer's -timeout catches one that does not).
#include "analysis/network_analysis.h"
#include "design/calculate.h"
#include "design/constants.h"
#include "design/default_inputs.h"
#include "fuzz_check.h"
#include "fuzzed_numbers.h"

#include <algorithm>
#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>
#include <numbers>

namespace {

using namespace marrowick;

/// The default design's two filters, from the window's defaults.
struct DefaultLoop {
    FilterParts second;
    FilterParts third;
    LoopGains gains;
};

const DefaultLoop& defaultLoop() {
    static const DefaultLoop loop = [] {
        LoopDesign design;
        CalculateRequest request = DefaultInputs();
        request.mode = DesignMode::FromLockTime;
        request.filterOrder = kThirdOrderFilter;
        Calculate(request, design);
        request.filterOrder = kSecondOrderFilter;
        Calculate(request, design);
        return DefaultLoop{SecondOrderParts(design), ThirdOrderParts(design), GainsOf(design)};
    }();
    return loop;
}

void perturb(FuzzedDataProvider& input, double& value) {
    switch (input.ConsumeIntegralInRange(0, 5)) {
    case 0:
        break;
    case 1: // a design of another scale, still one that could be built
        value *= std::pow(10.0, input.ConsumeFloatingPointInRange(-6.0, 6.0));
        break;
    case 2: // far-off magnitudes, down to subnormals and up to overflow
        value *= std::pow(10.0, input.ConsumeFloatingPointInRange(-330.0, 330.0));
        break;
    case 3:
        value = -value;
        break;
    case 4:
        value = marrowick::fuzz::ConsumeBits(input);
        break;
    default:
        value = 0;
    }
}

bool positiveFinite(double value) {
    return std::isfinite(value) && value > 0;
}

/// Every part and gain within 1e-40 to 1e40, so that the unscaled gain evaluated here neither
/// overflows nor loses digits to subnormals anywhere on the scanned range.
bool moderate(const FilterParts& parts, const LoopGains& gains) {
    const double values[] = {parts.c1,
                             parts.c2,
                             parts.r2,
                             parts.thirdOrder ? parts.r3 : 1,
                             parts.thirdOrder ? parts.c3 : 1,
                             gains.detectorGain,
                             gains.vcoGain,
                             gains.divideRatio};
    return std::ranges::all_of(values,
                               [](double value) { return value >= 1e-40 && value <= 1e40; });
}

double omegaOf(double hertz) {
    return 2 * std::numbers::pi * hertz;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const marrowick::fuzz::SlowestInput timer;
    FuzzedDataProvider input(data, size);
    const DefaultLoop& loop = defaultLoop();
    FilterParts parts = input.ConsumeBool() ? loop.third : loop.second;
    LoopGains gains = loop.gains;
    for (double* value : {&parts.c1, &parts.c2, &parts.r2, &parts.r3, &parts.c3,
                          &gains.detectorGain, &gains.vcoGain, &gains.divideRatio})
        perturb(input, *value);

    const auto analysis = AnalyseLoop(parts, gains);
    if (!analysis)
        return 0;
    // Only a loop of positive, finite parts and gains is analysed.
    FUZZ_CHECK(positiveFinite(parts.c1) && positiveFinite(parts.c2) && positiveFinite(parts.r2));
    FUZZ_CHECK(!parts.thirdOrder || (positiveFinite(parts.r3) && positiveFinite(parts.c3)));
    FUZZ_CHECK(positiveFinite(gains.detectorGain) && positiveFinite(gains.vcoGain) &&
               positiveFinite(gains.divideRatio));

    const double crossover = analysis->crossoverHz;
    const double bandwidth = analysis->bandwidth3dBHz;
    const double margin = analysis->phaseMarginDeg;
    FUZZ_CHECK(std::isfinite(crossover) && std::isfinite(bandwidth) && std::isfinite(margin));
    // Looked for from 1 mHz to 1 THz.
    FUZZ_CHECK(crossover >= 1e-3 * (1 - 1e-12) && crossover <= 1e12 * (1 + 1e-12));
    FUZZ_CHECK(bandwidth >= 1e-3 * (1 - 1e-12) && bandwidth <= 1e12 * (1 + 1e-12));
    // The node impedance of an RC network lies between -90 and 0 degrees, the VCO adds -90 and
    // the third order's R3-C3 divider down to -90 more.
    constexpr double kSlack = 1e-9;
    FUZZ_CHECK(margin >= (parts.thirdOrder ? -90 : 0) - kSlack && margin <= 90 + kSlack);

    if (!moderate(parts, gains))
        return 0;
    const auto gainAt = [&](double hertz) {
        return OpenLoopGain(parts, gains, omegaOf(hertz));
    };
    const std::complex<double> atCrossover = gainAt(crossover);
    FUZZ_CHECK(std::fabs(std::abs(atCrossover) - 1) < 1e-6);
    // Its angle, wrapped to (-180, 180], is the margin less 180 degrees, modulo a turn.
    const double angle = std::arg(atCrossover) * (180 / std::numbers::pi);
    FUZZ_CHECK(std::fabs(std::remainder(margin - 180 - angle, 360)) < 1e-6);
    // |G| of an RC filter, an integrator and a divider falls with frequency: the crossover is the
    // only one, and nothing above it reaches 1 again.
    for (double above = crossover * (1 + 1e-6); above <= 1e12; above *= 7.3)
        FUZZ_CHECK(std::abs(gainAt(above)) < 1);
    const std::complex<double> atBandwidth = gainAt(bandwidth);
    FUZZ_CHECK(std::fabs(std::abs(atBandwidth) / std::abs(1.0 + atBandwidth) -
                         std::numbers::sqrt2 / 2) < 1e-6);
    return 0;
}
