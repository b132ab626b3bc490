// Any inputs of the margin design (each near the values engineers use, of any magnitude, or any
// double), over the default loop's gains or gains far off: a refusal
// says why in a sentence; a design has the order asked, every part positive and finite, and,
// within the range where the loop's figures are found (crossovers of 1 Hz to 10 GHz, margins of
// 1 to 89 degrees), its real network crosses 0 dB where asked with the margin asked.
#include "analysis/margin_design.h"
#include "analysis/network_analysis.h"
#include "fuzz_check.h"
#include "fuzzed_numbers.h"

#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>
#include <numbers>

namespace {

using namespace marrowick;
using namespace marrowick::analysis;

double spread(FuzzedDataProvider& input, double low, double high) {
    return std::pow(10.0, input.ConsumeFloatingPointInRange(std::log10(low), std::log10(high)));
}

/// An input: mostly from `low` to `high`, else of any magnitude, else any double at all.
double inputOf(FuzzedDataProvider& input, double low, double high) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
    case 1:
        return spread(input, low, high);
    case 2:
        return marrowick::fuzz::ConsumeMagnitude(input);
    default:
        return marrowick::fuzz::ConsumeAnyDouble(input);
    }
}

bool positiveFinite(double value) {
    return std::isfinite(value) && value > 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const marrowick::fuzz::SlowestInput timer;
    FuzzedDataProvider input(data, size);
    MarginInputs in;
    in.order = input.ConsumeIntegralInRange(1, 5);
    in.crossoverHz = inputOf(input, 1e-3, 1e12);
    in.phaseMarginDeg = input.ConsumeBool() ? input.ConsumeFloatingPointInRange(-10.0, 100.0)
                                            : marrowick::fuzz::ConsumeAnyDouble(input);
    in.gamma = inputOf(input, 0.1, 10);
    in.t31 = inputOf(input, 0.01, 2);
    in.t43 = inputOf(input, 0.01, 2);
    LoopGains gains{2.5e-3 / (2 * std::numbers::pi), 115e6, 2500};
    if (input.ConsumeBool())
        gains.detectorGain *= spread(input, 1e-6, 1e6);
    if (input.ConsumeBool())
        gains.vcoGain *= spread(input, 1e-6, 1e6);

    const auto result = DesignByMargin(in, gains);
    if (const auto* problem = std::get_if<std::string>(&result)) {
        FUZZ_CHECK(!problem->empty() && problem->back() == '.');
        FUZZ_CHECK(MarginProblem(in, gains) == *problem);
        return 0;
    }
    const MarginDesign& design = std::get<MarginDesign>(result);
    const FilterParts& p = design.parts;
    FUZZ_CHECK(p.order() == in.order);
    const double parts[] = {p.c1, p.c2, p.r2, p.r3, p.c3, p.r4, p.c4};
    for (int i = 0; i < (in.order == 2 ? 3 : in.order == 3 ? 5 : 7); ++i)
        FUZZ_CHECK(positiveFinite(parts[i]));
    if (in.crossoverHz < 1 || in.crossoverHz > 1e10 || in.phaseMarginDeg < 1 ||
        in.phaseMarginDeg > 89)
        return 0;
    const auto loop = AnalyseLoop(p, gains);
    FUZZ_CHECK(loop);
    FUZZ_CHECK(std::fabs(loop->crossoverHz / in.crossoverHz - 1) < 1e-6);
    FUZZ_CHECK(std::fabs(loop->phaseMarginDeg - in.phaseMarginDeg) < 1e-3);
    return 0;
}
