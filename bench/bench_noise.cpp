// How long the noise analysis takes for the default designs: one analysis (the spectrum from
// 1 Hz to 100 MHz at 100 points a decade with every contribution, the band's integrals and the
// spurs), the band's integral alone, and the sweep of 41 redesigns at other bandwidths.
#include "analysis/bandwidth_sweep.h"
#include "analysis/phase_noise.h"
#include "default_request.h"
#include "design/calculate.h"
#include "design/constants.h"

#include <benchmark/benchmark.h>
#include <string_view>

namespace {

using namespace marrowick;
using namespace marrowick::analysis;

constexpr const char* kSecond = "2nd-Order Filter";
constexpr const char* kThird = "3rd-Order Filter";

struct DefaultLoop {
    LoopDesign design;
    bool thirdOrder = false;
    NoiseLoop loop;
};

DefaultLoop defaultLoop(const char* filterOrder) {
    DefaultLoop d;
    Calculate(bench::DefaultRequest(filterOrder), d.design);
    d.thirdOrder = std::string_view(filterOrder) == kThird;
    d.loop = NoiseLoopOf(d.design,
                         d.thirdOrder ? ThirdOrderParts(d.design) : SecondOrderParts(d.design));
    return d;
}

void analyseNoise(benchmark::State& state, const char* filterOrder) {
    const DefaultLoop d = defaultLoop(filterOrder);
    const NoiseInputs inputs;
    for (auto _ : state)
        benchmark::DoNotOptimize(AnalyseNoise(d.loop, inputs));
}

void integrateNoise(benchmark::State& state, const char* filterOrder) {
    const DefaultLoop d = defaultLoop(filterOrder);
    const NoiseInputs inputs;
    for (auto _ : state)
        benchmark::DoNotOptimize(IntegrateNoise(d.loop, inputs));
}

void bandwidthSweep(benchmark::State& state, const char* filterOrder) {
    const DefaultLoop d = defaultLoop(filterOrder);
    const NoiseInputs inputs;
    for (auto _ : state)
        benchmark::DoNotOptimize(SweepLoopBandwidth(d.design, d.thirdOrder, kPfdDetector, inputs));
}

} // namespace

BENCHMARK_CAPTURE(analyseNoise, second_order, kSecond)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(analyseNoise, third_order, kThird)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(integrateNoise, third_order, kThird)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bandwidthSweep, second_order, kSecond)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bandwidthSweep, third_order, kThird)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
