#include "analysis/monte_carlo.h"

#include "analysis/requirements.h"

#include <algorithm>
#include <cmath>
#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <random>

namespace marrowick::analysis {

namespace {

/// A uniform number in [-1, 1) from the generator's 53 high bits: the same on every library,
/// unlike std::uniform_real_distribution.
double unitSpread(std::mt19937_64& generator) {
    return double(generator() >> 11) * 0x1p-52 - 1.0;
}

double varied(double value, double percent, std::mt19937_64& generator) {
    return value * (1 + percent / 100 * unitSpread(generator));
}

Percentiles percentilesOf(std::vector<double> values) {
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    return std::array<double, 3>{Percentile(values, 1), Percentile(values, 50),
                                 Percentile(values, 99)};
}

template <typename Field>
std::vector<double> present(const std::vector<TrialFigures>& figures, Field field) {
    std::vector<double> values;
    for (const TrialFigures& f : figures)
        if (f.*field)
            values.push_back(*(f.*field));
    return values;
}

} // namespace

Board TrialBoard(const Board& fitted, const Tolerances& tolerances, std::uint64_t seed,
                 std::uint64_t trial) {
    std::seed_seq sequence{std::uint32_t(seed), std::uint32_t(seed >> 32), std::uint32_t(trial),
                           std::uint32_t(trial >> 32)};
    std::mt19937_64 generator(sequence);
    Board board = fitted;
    FilterParts& p = board.parts;
    // Always in this order, whatever the filter's order, so that a part's draw does not depend
    // on which parts come after it.
    p.c1 = varied(p.c1, tolerances.capacitorPercent, generator);
    p.c2 = varied(p.c2, tolerances.capacitorPercent, generator);
    p.r2 = varied(p.r2, tolerances.resistorPercent, generator);
    p.r3 = varied(p.r3, tolerances.resistorPercent, generator);
    p.c3 = varied(p.c3, tolerances.capacitorPercent, generator);
    board.gains.vcoGain = varied(board.gains.vcoGain, tolerances.vcoGainPercent, generator);
    board.gains.detectorGain =
        varied(board.gains.detectorGain, tolerances.pumpCurrentPercent, generator);
    // The fourth order's after the rest, so that the lower orders' boards stay as they were.
    p.r4 = varied(p.r4, tolerances.resistorPercent, generator);
    p.c4 = varied(p.c4, tolerances.capacitorPercent, generator);
    return board;
}

double Percentile(const std::vector<double>& sorted, double p) {
    const double position = p / 100 * double(sorted.size() - 1);
    const auto below = std::size_t(std::floor(position));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (position - double(below)) * (sorted[above] - sorted[below]);
}

MonteCarloResult RunMonteCarlo(const MonteCarloRequest& request,
                               const std::function<TrialFigures(const Board&)>& analyse,
                               const std::function<void(std::size_t)>& progress,
                               const std::atomic<bool>* cancel) {
    std::vector<TrialFigures> figures(request.trials);
    std::vector<char> done(request.trials, 0);
    std::atomic<std::size_t> count = 0;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, request.trials, 64),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t i = range.begin(); i != range.end(); ++i) {
                              if (cancel && cancel->load(std::memory_order_relaxed))
                                  return;
                              figures[i] = analyse(
                                  TrialBoard(request.fitted, request.tolerances, request.seed, i));
                              done[i] = 1;
                          }
                          const std::size_t now = count += range.size();
                          if (progress)
                              progress(now);
                      });

    // A cancelled run keeps the trials done, in their order.
    std::vector<TrialFigures> kept;
    for (std::size_t i = 0; i < request.trials; ++i)
        if (done[i] != 0)
            kept.push_back(figures[i]);

    MonteCarloResult result;
    result.trials = kept.size();
    result.seed = request.seed;
    result.phaseMarginsDeg = present(kept, &TrialFigures::phaseMarginDeg);
    result.lockTimesS = present(kept, &TrialFigures::lockTimeS);
    result.crossoverHz = percentilesOf(present(kept, &TrialFigures::crossoverHz));
    result.phaseMarginDeg = percentilesOf(result.phaseMarginsDeg);
    result.bandwidth3dBHz = percentilesOf(present(kept, &TrialFigures::bandwidth3dBHz));
    result.lockTimeS = percentilesOf(result.lockTimesS);
    std::size_t good = 0;
    for (const TrialFigures& f : kept)
        if (MeetsLimit(f.lockTimeS, request.lockTimeLimitS) &&
            MeetsLimit(f.phaseMarginDeg, request.marginThresholdDeg, true))
            ++good;
    result.yield = kept.empty() ? 0 : double(good) / double(kept.size());
    return result;
}

} // namespace marrowick::analysis
