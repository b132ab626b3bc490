// How long one Calculate takes, from the box texts to the formatted results.
#include "default_request.h"
#include "design/calculate.h"

#include <benchmark/benchmark.h>

namespace {

void calculate(benchmark::State& state, const char* filterOrder) {
    const auto request = marrowick::bench::DefaultRequest(filterOrder);
    marrowick::LoopDesign design;
    for (auto _ : state)
        benchmark::DoNotOptimize(marrowick::Calculate(request, design));
}

BENCHMARK_CAPTURE(calculate, second_order, "2nd-Order Filter");
BENCHMARK_CAPTURE(calculate, third_order, "3rd-Order Filter");

} // namespace

BENCHMARK_MAIN();
