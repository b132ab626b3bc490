// The jump of one built loop simulated with any options: the default second- or third-order
// design with its parts scaled, Freq_start from a millionth to a million times Freq_stop, any
// reset delay, rails, start voltage, leakage, mismatch and VCO range (its ends on, near, inside
// or outside the jump's), either way, with a small event limit. A run whose work is too much is
// refused with a sentence, and stopped at the event limit all the same; what a run gives holds
// together: time rising, finite samples, a lock time where it locked, the rails kept, the work
// within its limit; and a VCO range the run never reaches leaves it exactly as it is without one.
#include "analysis/lock_simulation.h"
#include "default_design.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

using namespace marrowick;
using namespace marrowick::analysis;

std::pair<double, double> span(FuzzedDataProvider& input, double low, double high) {
    const double a = input.ConsumeFloatingPointInRange(low, high);
    const double b = input.ConsumeFloatingPointInRange(low, high);
    return {std::min(a, b), std::max(a, b) + 1e-3 * (high - low)};
}

/// A number of 10^lowest to 10^highest over every magnitude between: its decade and its
/// mantissa drawn apart (a draw over the whole span would nearly always land in its top decade).
double magnitude(FuzzedDataProvider& input, int lowest, int highest) {
    const int decade = input.ConsumeIntegralInRange(lowest, highest - 1);
    return std::pow(10.0, decade) * input.ConsumeFloatingPointInRange(1.0, 10.0);
}

/// An end of the VCO's range about the jump's from `fromHz` to `toHz`: on either end, a little
/// or far to either side of one, between them, or anywhere.
double rangeEnd(FuzzedDataProvider& input, double fromHz, double toHz) {
    const double end = input.ConsumeBool() ? fromHz : toHz;
    switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0:
        return end;
    case 1:
        return end * (1 + magnitude(input, -16, 0));
    case 2:
        return end * (1 - magnitude(input, -16, 0) / 10);
    case 3:
        return std::min(fromHz, toHz) +
               std::fabs(toHz - fromHz) * input.ConsumeProbability<double>();
    default:
        return end * magnitude(input, -3, 3);
    }
}

bool sameRun(const LockSimulation& a, const LockSimulation& b) {
    return a.timeS == b.timeS && a.frequencyErrorHz == b.frequencyErrorHz &&
           a.controlV == b.controlV && a.countedTimeS == b.countedTimeS &&
           a.countedErrorHz == b.countedErrorHz && a.edgeTimeS == b.edgeTimeS &&
           a.phaseErrorCycles == b.phaseErrorCycles && a.cycleSlips == b.cycleSlips &&
           a.periods == b.periods && a.events == b.events && a.lockTimeS == b.lockTimeS &&
           a.locked == b.locked && a.limitReached == b.limitReached;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool thirdOrder = input.ConsumeBool();
    const LoopDesign& design = fuzz::DefaultDesign(thirdOrder);
    FilterParts parts = thirdOrder ? ThirdOrderParts(design) : SecondOrderParts(design);
    for (double* part : {&parts.c1, &parts.c2, &parts.r2, &parts.r3, &parts.c3})
        *part *= std::pow(10.0, input.ConsumeFloatingPointInRange(-1.0, 1.0));
    SimulationLoop loop = SimulationLoopOf(design, parts);
    // Near the stop (a jump within the detector's range or a little past it), or any ratio.
    if (input.ConsumeBool())
        loop.startHz = input.ConsumeFloatingPointInRange(1500e6, 3000e6);
    else
        loop.startHz = loop.stopHz *
                       (input.ConsumeBool() ? 1 / magnitude(input, 0, 6) : magnitude(input, 0, 6));

    SimulationOptions options;
    options.resetDelayNs = input.ConsumeFloatingPointInRange(0.0, 50.0);
    if (input.ConsumeBool())
        options.railsV = span(input, -5.0, 30.0);
    if (input.ConsumeBool())
        options.v0V = input.ConsumeFloatingPointInRange(-5.0, 30.0);
    options.leakageNa = input.ConsumeFloatingPointInRange(0.0, 1e4);
    options.mismatchPercent = input.ConsumeFloatingPointInRange(-50.0, 50.0);
    options.reverse = input.ConsumeBool();
    if (input.ConsumeBool()) {
        const double fromHz = options.reverse ? loop.stopHz : loop.startHz;
        const double toHz = options.reverse ? loop.startHz : loop.stopHz;
        const double a = rangeEnd(input, fromHz, toHz), b = rangeEnd(input, fromHz, toHz);
        options.vcoRangeHz = std::pair(std::min(a, b), std::max(a, b));
    }
    options.periodLimit = input.ConsumeIntegralInRange<std::size_t>(1, 5000);
    options.eventLimit = input.ConsumeIntegralInRange<std::size_t>(1, 30000);

    const auto problem = SimulationProblem(loop, options);
    const auto work = SimulationWorkProblem(loop, options);
    // Refused for its work alone where its inputs are right: with a sentence, and bounded anyway.
    if (problem != work)
        return 0;
    FUZZ_CHECK(!work || (work->find("the period limit") != std::string::npos &&
                         SimulationEvents(loop, options) > double(options.eventLimit)));
    const fuzz::SlowestInput timing;
    const LockSimulation sim = SimulateLock(loop, options);
    FUZZ_CHECK(sim.events <= options.eventLimit);
    FUZZ_CHECK(sim.periods <= options.periodLimit);
    FUZZ_CHECK(sim.locked || sim.limitReached);
    FUZZ_CHECK(sim.eventLimitReached == (sim.limitReached && sim.events == options.eventLimit &&
                                         sim.periods < options.periodLimit));
    FUZZ_CHECK(!sim.locked || (sim.lockTimeS && *sim.lockTimeS >= 0));
    FUZZ_CHECK(std::is_sorted(sim.timeS.begin(), sim.timeS.end()));
    FUZZ_CHECK(std::is_sorted(sim.countedTimeS.begin(), sim.countedTimeS.end()));
    for (std::size_t i = 0; i < sim.timeS.size(); ++i) {
        FUZZ_CHECK(std::isfinite(sim.frequencyErrorHz[i]) && std::isfinite(sim.controlV[i]));
        // The second order's VCO is the pump's node, which the rails hold (a node just let go
        // at a rail, its slope within rounding of none, may run on for one stretch).
        const double slack =
            options.railsV
                ? 1e-5 * (1 + std::fabs(options.railsV->second) + std::fabs(options.railsV->first))
                : 0;
        if (options.railsV && !thirdOrder)
            FUZZ_CHECK(sim.controlV[i] <= options.railsV->second + slack &&
                       sim.controlV[i] >= options.railsV->first - slack);
    }
    if (options.vcoRangeHz && !sim.reachedVcoLimit) {
        SimulationOptions unlimited = options;
        unlimited.vcoRangeHz.reset();
        FUZZ_CHECK(sameRun(sim, SimulateLock(loop, unlimited)));
    }
    return 0;
}
