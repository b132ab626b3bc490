// Boards built within the parts' and gains' tolerances: each trial varies every part and gain
// independently and uniformly within its tolerance around the fitted value, and the spread of the
// loop's figures over the trials is what a production run would see.
#pragma once

#include "analysis/histogram.h"
#include "analysis/loop_parts.h"
#include "analysis/trial_generator.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace marrowick::analysis {

struct Tolerances {
    double capacitorPercent = 5;
    double resistorPercent = 1;
    double vcoGainPercent = 10;
    double pumpCurrentPercent = 5; ///< the detector gain is proportional to the pump current
};

struct Board {
    FilterParts parts;
    LoopGains gains;
};

/// Trial `trial`'s board. Its generator is seeded from `seed` and the trial's index alone, so a
/// trial's board is the same whichever thread draws it, and in whatever order.
Board TrialBoard(const Board& fitted, const Tolerances& tolerances, std::uint64_t seed,
                 std::uint64_t trial, TrialGenerator generator = TrialGenerator::Xoshiro256);

/// The figures of one board; empty ones where the loop has none (no crossover, no settling).
struct TrialFigures {
    std::optional<double> crossoverHz;
    std::optional<double> phaseMarginDeg;
    std::optional<double> bandwidth3dBHz;
    std::optional<double> lockTimeS;
    std::optional<double> peakingDb; ///< judged by the yield where a limit is asked; no percentiles
};

/// The 1st, 50th and 99th percentiles, linear between the ordered values (empty without any).
using Percentiles = std::optional<std::array<double, 3>>;

struct MonteCarloResult {
    std::size_t trials = 0; ///< run; fewer than asked when cancelled
    /// Stopped by `cancel` before its figures were complete. A run of no more than
    /// MonteCarloRequest::keptTrialsLimit boards still has every figure of the boards it ran; a
    /// longer one only their yield (its percentiles need passes it did not finish).
    bool cancelled = false;
    std::uint64_t seed = 0;
    Percentiles crossoverHz, phaseMarginDeg, bandwidth3dBHz, lockTimeS;
    /// The share of boards that lock within `lockTimeLimitS` and peak at most `peakingLimitDb`,
    /// where they are asked, with at least the margin threshold.
    double yield = 0;
    /// The boards' margins and lock times in the request's bins, as HistogramOf lays them.
    Histogram phaseMarginHistogram, lockTimeHistogram;
};

struct MonteCarloRequest {
    Board fitted;
    Tolerances tolerances;
    std::size_t trials = 10000;
    std::uint64_t seed = 1;
    std::optional<double> lockTimeLimitS; ///< none: the yield judges the margin alone
    std::optional<double> peakingLimitDb; ///< none: not judged
    double marginThresholdDeg = 30;
    TrialGenerator generator = TrialGenerator::Xoshiro256;
    std::size_t histogramBins = 40;
    /// Runs of up to this many trials keep every trial's figures and sort them; longer ones keep
    /// none and draw each trial three times over instead (percentile_passes.h), for memory that
    /// does not grow with the trials. Both give the same result.
    std::size_t keptTrialsLimit = 100000;
};

/// Runs the trials on every core. `analyse` is called from many threads at once. `progress`, if
/// given, is told the trials done now and then, from any thread: a run beyond `keptTrialsLimit`
/// draws its trials three times, and tells each pass's as a third of them. A true `cancel` stops
/// the run between trials, in any pass, and the result covers the trials done.
MonteCarloResult RunMonteCarlo(const MonteCarloRequest& request,
                               const std::function<TrialFigures(const Board&)>& analyse,
                               const std::function<void(std::size_t)>& progress = {},
                               const std::atomic<bool>* cancel = nullptr);

/// The p-th percentile (0 to 100) of sorted `values`, linear between neighbours.
double Percentile(const std::vector<double>& sorted, double p);

} // namespace marrowick::analysis
