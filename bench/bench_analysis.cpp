// How long the loop's analysis takes for the default designs: the frequency-domain figures from
// the third order's polynomials alone and from its parts, every figure of one loop (crossover,
// margin, bandwidth, peaking, the real lock time, the sampled loop) as the built loop's report
// works them out, the whole report, and a tolerance run of 10,000 boards on every core.
#include "analysis/built_loop.h"
#include "analysis/frequency_figures.h"
#include "analysis/loop_network.h"
#include "analysis/monte_carlo.h"
#include "analysis/network_analysis.h"
#include "default_request.h"
#include "design/calculate.h"

#include <benchmark/benchmark.h>
#include <string_view>

namespace {

using namespace marrowick;
using namespace marrowick::analysis;

constexpr const char* kSecond = "2nd-Order Filter";
constexpr const char* kThird = "3rd-Order Filter";

/// The default design of the order, its parts as designed and the window's detector, the
/// phase-frequency one, whose loop is also checked sampled.
struct DefaultLoop {
    LoopDesign design;
    FilterParts parts;
    LoopGains gains;
    LoopContext context;
};

DefaultLoop defaultLoop(const char* filterOrder) {
    DefaultLoop loop;
    Calculate(bench::DefaultRequest(filterOrder), loop.design);
    loop.parts = std::string_view(filterOrder) == kThird ? ThirdOrderParts(loop.design)
                                                         : SecondOrderParts(loop.design);
    loop.gains = GainsOf(loop.design);
    loop.context = ContextOf(loop.design, true);
    return loop;
}

void frequencyFigures(benchmark::State& state) {
    const DefaultLoop loop = defaultLoop(kThird);
    const Rational open = OpenLoop(LadderOf(loop.parts), loop.gains);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindFrequencyFigures(open));
}

void analyseLoop(benchmark::State& state) {
    const DefaultLoop loop = defaultLoop(kThird);
    for (auto _ : state)
        benchmark::DoNotOptimize(AnalyseLoop(loop.parts, loop.gains));
}

void figuresOf(benchmark::State& state, const char* filterOrder) {
    const DefaultLoop loop = defaultLoop(filterOrder);
    for (auto _ : state)
        benchmark::DoNotOptimize(AnalyseFigures(loop.parts, loop.gains, loop.context));
}

void analyseBuiltLoop(benchmark::State& state, const char* filterOrder) {
    const DefaultLoop loop = defaultLoop(filterOrder);
    BuiltLoopRequest request;
    request.design = loop.design;
    request.phaseFrequencyDetector = true;
    request.exact = loop.parts;
    request.fitted = loop.parts;
    for (auto _ : state)
        benchmark::DoNotOptimize(AnalyseBuiltLoop(request));
}

/// As the Analysis window runs it: the fitted board's continuous figures, no sampled loop.
void monteCarlo(benchmark::State& state, const char* filterOrder) {
    const DefaultLoop loop = defaultLoop(filterOrder);
    MonteCarloRequest request;
    request.fitted = {loop.parts, loop.gains};
    request.trials = 10000;
    request.lockTimeLimitS = loop.design.LockTime;
    const LoopContext continuous = ContextOf(loop.design, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(RunMonteCarlo(
            request, [&](const Board& board) { return AnalyseTrial(board, continuous); }));
}

BENCHMARK(frequencyFigures);
BENCHMARK(analyseLoop);
BENCHMARK_CAPTURE(figuresOf, second_order, kSecond);
BENCHMARK_CAPTURE(figuresOf, third_order, kThird);
BENCHMARK_CAPTURE(analyseBuiltLoop, second_order, kSecond);
BENCHMARK_CAPTURE(analyseBuiltLoop, third_order, kThird);
BENCHMARK_CAPTURE(monteCarlo, second_order, kSecond)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(monteCarlo, third_order, kThird)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
