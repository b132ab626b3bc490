// How long the loop's frequency-domain figures take for the default third-order design: from its
// polynomials alone, and the whole analysis from the parts.
#include "analysis/frequency_figures.h"
#include "analysis/loop_network.h"
#include "analysis/network_analysis.h"
#include "default_request.h"
#include "design/calculate.h"

#include <benchmark/benchmark.h>

namespace {

marrowick::LoopDesign defaultThirdOrder() {
    marrowick::LoopDesign design;
    marrowick::Calculate(marrowick::bench::defaultRequest("3rd-Order Filter"), design);
    return design;
}

void frequencyFigures(benchmark::State& state) {
    const marrowick::LoopDesign design = defaultThirdOrder();
    const marrowick::analysis::Rational open = marrowick::analysis::OpenLoop(
        marrowick::analysis::LadderOf(marrowick::ThirdOrderParts(design)),
        marrowick::GainsOf(design));
    for (auto _ : state)
        benchmark::DoNotOptimize(marrowick::analysis::FrequencyFiguresOf(open));
}

void analyseLoop(benchmark::State& state) {
    const marrowick::LoopDesign design = defaultThirdOrder();
    const marrowick::FilterParts parts = marrowick::ThirdOrderParts(design);
    const marrowick::LoopGains gains = marrowick::GainsOf(design);
    for (auto _ : state)
        benchmark::DoNotOptimize(marrowick::AnalyseLoop(parts, gains));
}

BENCHMARK(frequencyFigures);
BENCHMARK(analyseLoop);

} // namespace

BENCHMARK_MAIN();
