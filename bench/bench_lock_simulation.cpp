// How fast the jump is simulated: the default third-order loop's jump, and the same loop jumping
// from 1800 MHz (cycle slips, some 430 periods), counted in reference periods a second; a jump
// from 10,000 times Freq_stop, some 10,000 divider edges a period, counted in events a second
// (what the event limit is worth in time); beside them the fixed-step integration the tests
// check it against, at 1000 steps a period.
#include "analysis/lock_simulation.h"
#include "default_request.h"
#include "design/calculate.h"
#include "tests/support/fixed_step_loop.h"

#include <benchmark/benchmark.h>

namespace {

using namespace marrowick;
using namespace marrowick::analysis;

SimulationLoop defaultLoop(const char* filterOrder) {
    LoopDesign design;
    Calculate(bench::DefaultRequest(filterOrder), design);
    const bool third = std::string_view(filterOrder) == "3rd-Order Filter";
    return SimulationLoopOf(design, third ? ThirdOrderParts(design) : SecondOrderParts(design));
}

void simulate(benchmark::State& state, const char* filterOrder, double startHz) {
    SimulationLoop loop = defaultLoop(filterOrder);
    if (startHz > 0)
        loop.startHz = startHz;
    std::size_t periods = 0;
    for (auto _ : state) {
        const LockSimulation sim = SimulateLock(loop, {});
        periods += sim.periods;
        benchmark::DoNotOptimize(sim.lockTimeS);
    }
    state.counters["periods_per_second"] =
        benchmark::Counter(double(periods), benchmark::Counter::kIsRate);
}

void manyEdgesAPeriod(benchmark::State& state) {
    SimulationLoop loop = defaultLoop("3rd-Order Filter");
    loop.startHz = 1e4 * loop.stopHz;
    SimulationOptions options;
    options.periodLimit = 20;
    std::size_t events = 0;
    for (auto _ : state) {
        const LockSimulation sim = SimulateLock(loop, options);
        events += sim.events;
        benchmark::DoNotOptimize(sim.lockTimeS);
    }
    state.counters["events_per_second"] =
        benchmark::Counter(double(events), benchmark::Counter::kIsRate);
}

void fixedStep(benchmark::State& state) {
    const SimulationLoop loop = defaultLoop("3rd-Order Filter");
    const double period = 1 / loop.referenceHz;
    constexpr int kEdges = 100;
    for (auto _ : state)
        benchmark::DoNotOptimize(testing::FixedStepDividerEdges(loop, period / 1000, kEdges));
    state.counters["periods_per_second"] =
        benchmark::Counter(double(state.iterations()) * kEdges, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(simulate, second_order_default, "2nd-Order Filter", 0.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(simulate, third_order_default, "3rd-Order Filter", 0.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(simulate, third_order_from_1800_mhz, "3rd-Order Filter", 1800e6)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(manyEdgesAPeriod)->Unit(benchmark::kMillisecond);
BENCHMARK(fixedStep)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
