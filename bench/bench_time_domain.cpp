// How long the loop's time-domain figures take for the default third-order design: the real lock
// time from the closed loop, and the sampled loop's check from the open loop.
#include "analysis/lock_time.h"
#include "analysis/loop_network.h"
#include "analysis/sampled_loop.h"
#include "default_request.h"
#include "design/calculate.h"

#include <benchmark/benchmark.h>

namespace {

using namespace marrowick;
using namespace marrowick::analysis;

struct DefaultLoop {
    LoopDesign design;
    Rational open;
};

DefaultLoop defaultThirdOrder() {
    DefaultLoop loop;
    Calculate(bench::DefaultRequest("3rd-Order Filter"), loop.design);
    loop.open = OpenLoop(LadderOf(ThirdOrderParts(loop.design)), GainsOf(loop.design));
    return loop;
}

void lockTime(benchmark::State& state) {
    const DefaultLoop loop = defaultThirdOrder();
    const Rational closed = ClosedLoop(loop.open);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            FindLockTime(closed, loop.design.FreqStep, loop.design.FreqTolerance));
}

void sampledLoop(benchmark::State& state) {
    const DefaultLoop loop = defaultThirdOrder();
    for (auto _ : state)
        benchmark::DoNotOptimize(AnalyseSampledLoop(loop.open, 1 / loop.design.RefFreq));
}

BENCHMARK(lockTime);
BENCHMARK(sampledLoop);

} // namespace

BENCHMARK_MAIN();
