// The jump run from evenly spaced starting phases of the divider: how much the lock time and the
// slips depend on where in its count the divider stands when the jump comes.
#pragma once

#include "analysis/lock_simulation.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace marrowick::analysis {

/// The starting phases a sweep runs by default.
inline constexpr std::size_t kSweptStartPhases = 64;

struct PhaseSweep {
    /// Each run's lock time (none where it did not lock) and slips, phase k at 360 k / count.
    std::vector<std::optional<double>> lockTimeS;
    std::vector<std::size_t> cycleSlips;
    /// Over the runs, a run that did not lock counting as the slowest: empty where the run
    /// standing there did not lock. The median of an even count is the mean of the middle two.
    std::optional<double> worstS, medianS, bestS;
    std::size_t worstSlips = 0;
    bool cancelled = false; ///< stopped early: the figures are not to be shown
};

/// `options`' jump from `count` starting phases 0, 360 / count, ... degrees (its own starting
/// phase ignored), the runs side by side on every core. `progress` (if set, called from any of
/// the runs' threads) gets the runs finished; `cancel` (if set) stops the runs under way through
/// the simulation's own cancel and starts no more.
PhaseSweep SweepStartPhase(const SimulationLoop& loop, const SimulationOptions& options,
                           std::size_t count = kSweptStartPhases,
                           const std::function<void(std::size_t)>& progress = {},
                           const std::atomic<bool>* cancel = nullptr);

} // namespace marrowick::analysis
