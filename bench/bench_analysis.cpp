// How long the loop's analysis takes for the default designs: the frequency-domain figures from
// the third order's polynomials alone and from its parts, every figure of one loop (crossover,
// margin, bandwidth, peaking, the real lock time, the sampled loop) as the built loop's report
// works them out, the whole report, and a tolerance run of 10,000 boards on every core; and the
// roots alone of polynomials of the loops' degrees, by the iteration and by the eigenvalues.
#include "analysis/built_loop.h"
#include "analysis/frequency_figures.h"
#include "analysis/loop_network.h"
#include "analysis/monte_carlo.h"
#include "analysis/network_analysis.h"
#include "default_request.h"
#include "design/calculate.h"

#include <benchmark/benchmark.h>
#include <oneapi/tbb/global_control.h>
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

/// One full analysis with oneTBB held to two threads, as a two-core machine runs it.
void figuresAtTwoThreads(benchmark::State& state, const char* filterOrder) {
    const tbb::global_control limit(tbb::global_control::max_allowed_parallelism, 2);
    figuresOf(state, filterOrder);
}

/// A polynomial of the degree from the default loops' own: the third order's closed-loop
/// denominator (4), the second order's (3), the third's times a far pole (5), and the two
/// closed loops' product (7).
Polynomial loopPolynomial(int degree) {
    const auto closedDen = [](const char* filterOrder) {
        const DefaultLoop loop = defaultLoop(filterOrder);
        return ClosedLoop(OpenLoop(LadderOf(loop.parts), loop.gains)).den;
    };
    switch (degree) {
    case 3:
        return closedDen(kSecond);
    case 4:
        return closedDen(kThird);
    case 5:
        return closedDen(kThird) * Polynomial({2e7, 1});
    default:
        return closedDen(kThird) * closedDen(kSecond);
    }
}

void roots(benchmark::State& state, int degree, bool eigenvalues) {
    const Polynomial p = loopPolynomial(degree);
    for (auto _ : state)
        benchmark::DoNotOptimize(eigenvalues ? p.eigenvalueRoots() : p.roots());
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
BENCHMARK_CAPTURE(figuresAtTwoThreads, second_order, kSecond);
BENCHMARK_CAPTURE(figuresAtTwoThreads, third_order, kThird);
BENCHMARK_CAPTURE(roots, degree3_iteration, 3, false);
BENCHMARK_CAPTURE(roots, degree3_eigenvalues, 3, true);
BENCHMARK_CAPTURE(roots, degree4_iteration, 4, false);
BENCHMARK_CAPTURE(roots, degree4_eigenvalues, 4, true);
BENCHMARK_CAPTURE(roots, degree5_iteration, 5, false);
BENCHMARK_CAPTURE(roots, degree5_eigenvalues, 5, true);
BENCHMARK_CAPTURE(roots, degree7_iteration, 7, false);
BENCHMARK_CAPTURE(roots, degree7_eigenvalues, 7, true);
BENCHMARK_CAPTURE(analyseBuiltLoop, second_order, kSecond);
BENCHMARK_CAPTURE(analyseBuiltLoop, third_order, kThird);
BENCHMARK_CAPTURE(monteCarlo, second_order, kSecond)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(monteCarlo, third_order, kThird)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
