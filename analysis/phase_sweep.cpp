/*
 * Repeats one jump simulation from evenly spaced starting phases in parallel, then reduces the
 * runs to best, median and worst. Each run writes only slot k of vectors sized beforehand, so the
 * results need no lock. The reduction starts once parallel_for has returned.
 */
#include "analysis/phase_sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <oneapi/tbb/parallel_for.h>

namespace marrowick::analysis {

PhaseSweep SweepStartPhase(const SimulationLoop& loop, const SimulationOptions& options,
                           std::size_t count, const std::function<void(std::size_t)>& progress,
                           const std::atomic<bool>* cancel) {
    PhaseSweep sweep;
    sweep.lockTimeS.resize(count);
    sweep.cycleSlips.resize(count);
    const auto cancelled = [cancel] {
        return cancel != nullptr && cancel->load(std::memory_order_relaxed);
    };
    std::atomic<std::size_t> finished = 0;
    tbb::parallel_for(std::size_t(0), count, [&](std::size_t k) {
        if (cancelled())
            return;
        SimulationOptions phased = options;
        phased.startPhaseDeg = 360.0 * double(k) / double(count);
        const LockSimulation run = SimulateLock(loop, phased, {}, cancel);
        if (run.cancelled)
            return;
        if (run.locked && run.lockTimeS && std::isfinite(*run.lockTimeS))
            sweep.lockTimeS[k] = run.lockTimeS;
        sweep.cycleSlips[k] = run.cycleSlips;
        // Each finished run gets its own number, but threads may deliver theirs to progress out of
        // order.
        const std::size_t done = ++finished;
        if (progress)
            progress(done);
    });
    sweep.cancelled = cancelled();
    // The front, back and maximum taken below need at least one run.
    if (count == 0 || sweep.cancelled)
        return sweep;
    // Unlocked runs sort last, as infinitely slow.
    std::vector<double> sorted;
    for (const auto& time : sweep.lockTimeS)
        sorted.push_back(time.value_or(std::numeric_limits<double>::infinity()));
    std::sort(sorted.begin(), sorted.end());
    const auto finite = [](double value) {
        return std::isfinite(value) ? std::optional(value) : std::nullopt;
    };
    sweep.bestS = finite(sorted.front());
    sweep.worstS = finite(sorted.back());
    const std::size_t middle = count / 2;
    // Infinity carries through the mean: sorted times 1, 2, inf, inf give (2 + inf) / 2, so the
    // median is empty while the best is 1.
    sweep.medianS =
        finite(count % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2);
    sweep.worstSlips = *std::max_element(sweep.cycleSlips.begin(), sweep.cycleSlips.end());
    return sweep;
}

} // namespace marrowick::analysis
