// The tolerance run of the default third-order design as the Analysis window runs it, on every
// core and on 2: 10,000 boards with each generator, and the three passes that keep no trial's
// figures (a run past keptTrialsLimit) against keeping them, at 10,000 and 100,000 boards.
#include "analysis/built_loop.h"
#include "analysis/monte_carlo.h"
#include "default_request.h"
#include "design/calculate.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <oneapi/tbb/global_control.h>

namespace {

using namespace marrowick;
using namespace marrowick::analysis;

/// `threads` 0: every core.
void monteCarlo(benchmark::State& state, TrialGenerator generator, std::size_t trials, bool passes,
                int threads) {
    LoopDesign design;
    Calculate(bench::DefaultRequest("3rd-Order Filter"), design);
    MonteCarloRequest request;
    request.fitted = {ThirdOrderParts(design), GainsOf(design)};
    request.trials = trials;
    request.lockTimeLimitS = design.LockTime;
    request.generator = generator;
    // A limit of 0 puts a run of 10,000 boards past it, so the passes are timed at a size that can
    // also be timed with its trials kept. Otherwise the request's own default limit stays.
    if (passes)
        request.keptTrialsLimit = 0;
    // Built once before the timed loop and captured by reference, so an iteration pays for the
    // trials and not for the design or its context.
    const LoopContext continuous = ContextOf(design, false);
    // oneTBB applies the limit only while this object lives, so it is held to the end of the
    // function, past the timed loop. Its destruction gives the next case its threads back; a null
    // pointer leaves the default, every core.
    std::unique_ptr<tbb::global_control> limit;
    if (threads > 0)
        limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                      threads);
    for (auto _ : state)
        benchmark::DoNotOptimize(RunMonteCarlo(
            request, [&](const Board& board) { return AnalyseTrial(board, continuous); }));
}

constexpr auto kMt = TrialGenerator::MersenneTwister64;
constexpr auto kXoshiro = TrialGenerator::Xoshiro256;

} // namespace

// Timed by the wall clock: the CPU time of the calling thread would leave out what the worker
// threads do, and the cases on every core and on 2 could not be compared.
BENCHMARK_CAPTURE(monteCarlo, mt19937_64_10k, kMt, 10000, false, 0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(monteCarlo, mt19937_64_10k_2_threads, kMt, 10000, false, 2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(monteCarlo, xoshiro256_10k, kXoshiro, 10000, false, 0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(monteCarlo, xoshiro256_10k_2_threads, kXoshiro, 10000, false, 2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// Differs from xoshiro256_10k in the passes argument alone, so the gap between the two is the cost
// of keeping no trial's figures.
BENCHMARK_CAPTURE(monteCarlo, xoshiro256_10k_passes, kXoshiro, 10000, true, 0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(monteCarlo, xoshiro256_10k_passes_2_threads, kXoshiro, 10000, true, 2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(monteCarlo, xoshiro256_100k, kXoshiro, 100000, false, 0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(monteCarlo, xoshiro256_100k_passes, kXoshiro, 100000, true, 0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
