// The noise of one built loop with any noise inputs: the default second- or third-order design
// with its parts scaled, the profiles any rising points, the chip's figures, temperature,
// leakage, mismatch, reset pulse and band anything the inputs' check lets through. The analysis
// returns, and what it gives holds together: figures finite and not negative, the total the
// root-sum-square of its contributions, the spurs finite where there are any.
#include "analysis/phase_noise.h"
#include "charts/noise_charts.h"
#include "default_design.h"
#include "fuzz_check.h"

#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

using namespace marrowick;
using namespace marrowick::analysis;
using namespace marrowick::charts;

NoiseProfile profile(FuzzedDataProvider& input) {
    NoiseProfile points;
    double offset = std::pow(10.0, input.ConsumeFloatingPointInRange(-3.0, 6.0));
    const int count = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < count; ++i) {
        points.push_back({offset, input.ConsumeFloatingPointInRange(-250.0, 20.0)});
        offset *= std::pow(10.0, input.ConsumeFloatingPointInRange(0.0, 3.0));
    }
    return points;
}

bool sane(const IntegratedNoise& noise) {
    return std::isfinite(noise.rmsPhaseErrorDeg) && noise.rmsPhaseErrorDeg >= 0 &&
           std::isfinite(noise.rmsJitterFs) && noise.rmsJitterFs >= 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool thirdOrder = input.ConsumeBool();
    const LoopDesign& design = fuzz::DefaultDesign(thirdOrder);
    FilterParts parts = thirdOrder ? ThirdOrderParts(design) : SecondOrderParts(design);
    for (double* part : {&parts.c1, &parts.c2, &parts.r2, &parts.r3, &parts.c3})
        *part *= std::pow(10.0, input.ConsumeFloatingPointInRange(-4.0, 4.0));

    NoiseInputs inputs;
    inputs.reference = profile(input);
    inputs.vco = profile(input);
    if (input.ConsumeBool())
        inputs.referenceHz = std::pow(10.0, input.ConsumeFloatingPointInRange(0.0, 10.0));
    inputs.fomDbcHz = input.ConsumeFloatingPointInRange(-260.0, -150.0);
    inputs.fomFlickerDbcHz = input.ConsumeFloatingPointInRange(-160.0, -60.0);
    inputs.temperatureK = input.ConsumeFloatingPointInRange(0.0, 1000.0);
    inputs.leakageNa = input.ConsumeFloatingPointInRange(0.0, 1e6);
    inputs.mismatchPercent = input.ConsumeFloatingPointInRange(-100.0, 100.0);
    inputs.resetPulseNs = input.ConsumeFloatingPointInRange(0.0, 100.0);
    inputs.bandLowHz = std::pow(10.0, input.ConsumeFloatingPointInRange(-3.0, 9.0));
    inputs.bandHighHz =
        inputs.bandLowHz * std::pow(10.0, input.ConsumeFloatingPointInRange(0.0, 8.0));
    if (NoiseInputsProblem(inputs))
        return 0;

    const fuzz::SlowestInput timing;
    const NoiseAnalysis noise = AnalyseNoise(NoiseLoopOf(design, parts), inputs);
    FUZZ_CHECK(sane(noise.integrated));
    double squares = 0;
    for (const NoiseContribution& part : noise.contributions) {
        FUZZ_CHECK(sane(part.integrated));
        FUZZ_CHECK(part.dbcHz.size() == noise.offsetsHz.size());
        squares += part.integrated.rmsJitterFs * part.integrated.rmsJitterFs;
    }
    const double total = noise.integrated.rmsJitterFs;
    FUZZ_CHECK(std::fabs(std::sqrt(squares) - total) <= 1e-9 * total + 1e-300);
    for (const auto& spur : noise.spursDbc)
        FUZZ_CHECK(!spur || std::isfinite(*spur));
    const ChartData chart = PhaseNoiseChart(noise, inputs);
    for (const ChartCurve& curve : chart.curves)
        for (const double y : curve.y)
            FUZZ_CHECK(std::isfinite(y));
    return 0;
}
