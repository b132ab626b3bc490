// How long the noise analysis takes for the default designs: one analysis (the spectrum from
// 1 Hz to 100 MHz at 100 points a decade with every contribution, the band's integrals and the
// spurs), the band's integral alone, and the sweep of 41 redesigns at other bandwidths; then the
// sweep over a list of varied designs on every core and on two, per design and per offset
// integrated.
#include "analysis/bandwidth_sweep.h"
#include "analysis/phase_noise.h"
#include "default_request.h"
#include "design/calculate.h"
#include "design/constants.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <optional>
#include <string_view>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <utility>
#include <vector>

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

/// Both orders, lock time and bandwidth given, damping 0.3 to 0.9 and bandwidths of 1 to 200 kHz:
/// up to 48 designs (those Calculate designs).
std::vector<DefaultLoop> designList() {
    std::vector<DefaultLoop> designs;
    for (const char* order : {kSecond, kThird})
        for (const char* damping : {"0.3", "0.5", "0.707", "0.9"})
            for (const auto& [mode, given] : {std::pair{DesignMode::FromLockTime, "0.05"},
                                              {DesignMode::FromLockTime, "0.5"},
                                              {DesignMode::FromLockTime, "2"},
                                              {DesignMode::FromBandwidth, "1"},
                                              {DesignMode::FromBandwidth, "32.65"},
                                              {DesignMode::FromBandwidth, "200"}}) {
                CalculateRequest request = bench::DefaultRequest(order);
                request.dampingFactor = damping;
                request.mode = mode;
                (mode == DesignMode::FromLockTime ? request.lockTime : request.bandwidth) = given;
                DefaultLoop d;
                if (!Calculate(request, d.design).complete)
                    continue;
                d.thirdOrder = std::string_view(order) == kThird;
                designs.push_back(d);
            }
    return designs;
}

double secondsOf(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

/// The sweep of every design of the list, spread over `threads` threads (0: every core); per
/// design and per offset integrated, in wall time and in the CPU time of all threads.
void designListSweep(benchmark::State& state, int threads) {
    const std::vector<DefaultLoop> designs = designList();
    const NoiseInputs inputs;
    const std::size_t offsets = BandIntegrator(inputs).offsetCount();
    std::optional<tbb::global_control> limit;
    if (threads > 0)
        limit.emplace(tbb::global_control::max_allowed_parallelism, std::size_t(threads));
    std::vector<std::size_t> points(designs.size());
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const double wallBefore = secondsOf(CLOCK_MONOTONIC);
        const double cpuBefore = secondsOf(CLOCK_PROCESS_CPUTIME_ID);
        tbb::parallel_for(std::size_t(0), designs.size(), [&](std::size_t i) {
            const DefaultLoop& d = designs[i];
            points[i] =
                SweepLoopBandwidth(d.design, d.thirdOrder, kPfdDetector, inputs).points.size();
        });
        cpu += secondsOf(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
        wall += secondsOf(CLOCK_MONOTONIC) - wallBefore;
    }
    std::size_t integrated = 0;
    for (const std::size_t count : points)
        integrated += count * offsets;
    const double sweeps = double(state.iterations()) * double(designs.size());
    const double pointsIntegrated = double(state.iterations()) * double(integrated);
    state.counters["wall_us_a_design"] = wall / sweeps * 1e6;
    state.counters["cpu_us_a_design"] = cpu / sweeps * 1e6;
    state.counters["wall_ns_a_point"] = wall / pointsIntegrated * 1e9;
    state.counters["cpu_ns_a_point"] = cpu / pointsIntegrated * 1e9;
    state.counters["designs"] = double(designs.size());
}

} // namespace

BENCHMARK_CAPTURE(analyseNoise, second_order, kSecond)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(analyseNoise, third_order, kThird)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(integrateNoise, third_order, kThird)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bandwidthSweep, second_order, kSecond)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bandwidthSweep, third_order, kThird)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(designListSweep, all_threads, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(designListSweep, two_threads, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
