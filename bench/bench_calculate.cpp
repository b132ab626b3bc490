// How long one Calculate takes, from the box texts to the formatted results.
#include "design/calculate.h"

#include <benchmark/benchmark.h>

namespace {

marrowick::CalculateRequest defaultRequest(const char* filterOrder) {
    marrowick::CalculateRequest request;
    request.dampingFactor = "0.707";
    request.freqTolerance = "1000";
    request.chargePump = "2500";
    request.refFreq = "1000";
    request.vcoStartFreq = "2400";
    request.vcoStopFreq = "2500";
    request.vcoGain = "115";
    request.lockTime = "0.13762";
    request.bandwidth = "32.65";
    request.mode = marrowick::DesignMode::FromLockTime;
    request.filterOrder = filterOrder;
    request.detectorType = "PFD:  -2pi <-----> +2pi";
    return request;
}

void calculate(benchmark::State& state, const char* filterOrder) {
    const auto request = defaultRequest(filterOrder);
    marrowick::LoopDesign design;
    for (auto _ : state)
        benchmark::DoNotOptimize(marrowick::Calculate(request, design));
}

BENCHMARK_CAPTURE(calculate, second_order, "2nd-Order Filter");
BENCHMARK_CAPTURE(calculate, third_order, "3rd-Order Filter");

} // namespace

BENCHMARK_MAIN();
