#include "analysis/monte_carlo.h"

#include "analysis/percentile_passes.h"
#include "analysis/requirements.h"

#include <algorithm>
#include <cmath>
#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/parallel_for.h>
#include <random>

namespace marrowick::analysis {

namespace {

using Analyse = std::function<TrialFigures(const Board&)>;

/// Trials run in chunks of this many; a cancelled chunk ran its first trials.
constexpr std::size_t kChunkTrials = 64;
/// The second pass's bins per figure: a few values in each of the bins the third pass keeps.
constexpr std::size_t kFineBins = 1024;

using Field = std::optional<double> TrialFigures::*;
constexpr std::array<Field, 4> kFields = {&TrialFigures::crossoverHz, &TrialFigures::phaseMarginDeg,
                                          &TrialFigures::bandwidth3dBHz, &TrialFigures::lockTimeS};
constexpr std::size_t kMarginField = 1;
constexpr std::size_t kLockField = 3;
constexpr std::array<Percentiles MonteCarloResult::*, 4> kResultFields = {
    &MonteCarloResult::crossoverHz, &MonteCarloResult::phaseMarginDeg,
    &MonteCarloResult::bandwidth3dBHz, &MonteCarloResult::lockTimeS};

/// A uniform number in [-1, 1) from the generator's 53 high bits: the same on every library,
/// unlike std::uniform_real_distribution.
template <typename Generator> double unitSpread(Generator& generator) {
    return double(generator() >> 11) * 0x1p-52 - 1.0;
}

template <typename Generator> double varied(double value, double percent, Generator& generator) {
    return value * (1 + percent / 100 * unitSpread(generator));
}

template <typename Generator>
Board drawnBoard(const Board& fitted, const Tolerances& tolerances, Generator& generator) {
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

TrialFigures trialFigures(const MonteCarloRequest& request, const Analyse& analyse,
                          std::size_t trial) {
    return analyse(
        TrialBoard(request.fitted, request.tolerances, request.seed, trial, request.generator));
}

bool isGood(const TrialFigures& f, const MonteCarloRequest& request) {
    return MeetsLimit(f.lockTimeS, request.lockTimeLimitS) &&
           MeetsLimit(f.peakingDb, request.peakingLimitDb) &&
           MeetsLimit(f.phaseMarginDeg, request.marginThresholdDeg, true);
}

Percentiles percentilesOf(std::vector<double> values) {
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    return std::array<double, 3>{Percentile(values, 1), Percentile(values, 50),
                                 Percentile(values, 99)};
}

std::vector<double> present(const std::vector<TrialFigures>& figures, Field field) {
    std::vector<double> values;
    for (const TrialFigures& f : figures)
        if (f.*field)
            values.push_back(*(f.*field));
    return values;
}

/// The trials each chunk ran: all of them unless cancelled.
struct Ran {
    std::vector<std::size_t> inChunk;
    std::size_t total() const {
        std::size_t sum = 0;
        for (const std::size_t n : inChunk)
            sum += n;
        return sum;
    }
};

/// The first pass: runs every trial (until cancelled), telling `visit(state, trial, figures)`
/// from the thread's own `State`; gives the trials run and every thread's state.
template <typename State, typename Visit>
Ran firstPass(const MonteCarloRequest& request, const Analyse& analyse,
              tbb::enumerable_thread_specific<State>& states, const Visit& visit,
              const std::function<void(std::size_t)>& progress, const std::atomic<bool>* cancel,
              std::size_t passes = 1) {
    const std::size_t chunks = (request.trials + kChunkTrials - 1) / kChunkTrials;
    Ran ran{std::vector<std::size_t>(chunks, 0)};
    std::atomic<std::size_t> count = 0;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, chunks),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          State& state = states.local();
                          std::size_t now = 0;
                          for (std::size_t chunk = range.begin(); chunk != range.end(); ++chunk) {
                              const std::size_t first = chunk * kChunkTrials;
                              const std::size_t end =
                                  std::min(first + kChunkTrials, request.trials);
                              for (std::size_t i = first; i != end; ++i) {
                                  if (cancel && cancel->load(std::memory_order_relaxed))
                                      break;
                                  visit(state, i, trialFigures(request, analyse, i));
                                  ++ran.inChunk[chunk];
                              }
                              now += ran.inChunk[chunk];
                          }
                          const std::size_t total = count += now;
                          if (progress)
                              progress(total / passes);
                      });
    return ran;
}

bool isCancelled(const std::atomic<bool>* cancel) {
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

/// A later pass, the `pass`th of three, over the trials the first ran, drawn again by their
/// index; false when cancelled before its end.
template <typename State, typename Visit>
bool laterPass(const MonteCarloRequest& request, const Analyse& analyse, const Ran& ran,
               tbb::enumerable_thread_specific<State>& states, const Visit& visit, std::size_t pass,
               const std::function<void(std::size_t)>& progress, const std::atomic<bool>* cancel) {
    const std::size_t before = pass * ran.total();
    std::atomic<std::size_t> count = 0;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, ran.inChunk.size()),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          State& state = states.local();
                          std::size_t now = 0;
                          for (std::size_t chunk = range.begin(); chunk != range.end(); ++chunk) {
                              if (isCancelled(cancel))
                                  return;
                              const std::size_t first = chunk * kChunkTrials;
                              for (std::size_t i = first; i != first + ran.inChunk[chunk]; ++i)
                                  visit(state, trialFigures(request, analyse, i));
                              now += ran.inChunk[chunk];
                          }
                          const std::size_t total = count += now;
                          if (progress)
                              progress((before + total) / 3);
                      });
    return !isCancelled(cancel);
}

/// Every trial's figures kept and sorted.
MonteCarloResult keptRun(const MonteCarloRequest& request, const Analyse& analyse,
                         const std::function<void(std::size_t)>& progress,
                         const std::atomic<bool>* cancel) {
    std::vector<TrialFigures> figures(request.trials);
    struct None {};
    tbb::enumerable_thread_specific<None> states;
    const Ran ran = firstPass(
        request, analyse, states,
        [&](None&, std::size_t trial, const TrialFigures& f) { figures[trial] = f; }, progress,
        cancel);

    // A cancelled run keeps the trials done, in their order.
    std::vector<TrialFigures> kept;
    kept.reserve(ran.total());
    for (std::size_t chunk = 0; chunk < ran.inChunk.size(); ++chunk) {
        const auto first = figures.begin() + std::ptrdiff_t(chunk * kChunkTrials);
        kept.insert(kept.end(), first, first + std::ptrdiff_t(ran.inChunk[chunk]));
    }
    figures = {};

    MonteCarloResult result;
    result.trials = kept.size();
    result.cancelled = result.trials < request.trials;
    for (std::size_t f = 0; f < kFields.size(); ++f) {
        std::vector<double> values = present(kept, kFields[f]);
        if (f == kMarginField)
            result.phaseMarginHistogram = HistogramOf(values, request.histogramBins);
        if (f == kLockField)
            result.lockTimeHistogram = HistogramOf(values, request.histogramBins);
        result.*kResultFields[f] = percentilesOf(std::move(values));
    }
    const auto good =
        std::ranges::count_if(kept, [&](const TrialFigures& f) { return isGood(f, request); });
    result.yield = kept.empty() ? 0 : double(good) / double(kept.size());
    return result;
}

/// No trial's figures kept: the trials drawn again by index for each pass of PercentilePasses.
MonteCarloResult passesRun(const MonteCarloRequest& request, const Analyse& analyse,
                           const std::function<void(std::size_t)>& progress,
                           const std::atomic<bool>* cancel) {
    struct Spans {
        std::array<ValueSpan, 4> spans;
        std::size_t good = 0;
    };
    tbb::enumerable_thread_specific<Spans> first;
    const Ran ran = firstPass(
        request, analyse, first,
        [&](Spans& state, std::size_t, const TrialFigures& f) {
            for (std::size_t i = 0; i < kFields.size(); ++i)
                if (f.*kFields[i])
                    state.spans[i].Add(*(f.*kFields[i]));
            state.good += isGood(f, request) ? 1 : 0;
        },
        progress, cancel, 3);
    Spans all;
    first.combine_each([&](const Spans& state) {
        for (std::size_t i = 0; i < kFields.size(); ++i)
            all.spans[i].Merge(state.spans[i]);
        all.good += state.good;
    });
    // Cancelled, the run has the yield of the boards it ran, not their percentiles.
    MonteCarloResult result;
    result.trials = ran.total();
    result.yield = result.trials == 0 ? 0 : double(all.good) / double(result.trials);
    result.cancelled = true;
    if (isCancelled(cancel))
        return result;

    // The second pass counts each figure in its fine bins, and the margins and lock times in
    // the histograms' bins.
    std::vector<PercentilePasses> figures;
    struct Counts {
        std::array<Histogram, 4> fine;
        Histogram margin, lock;
    };
    Counts empty;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        figures.emplace_back(all.spans[i], kFineBins);
        empty.fine[i] = figures[i].bins();
    }
    const auto histogramOf = [&](const ValueSpan& span) {
        return span.finite > 0 ? EmptyHistogram(span.low, span.high, request.histogramBins)
                               : Histogram{};
    };
    empty.margin = histogramOf(all.spans[kMarginField]);
    empty.lock = histogramOf(all.spans[kLockField]);
    const auto count = [](Histogram& histogram, const std::optional<double>& value) {
        if (value && std::isfinite(*value) && !histogram.counts.empty())
            ++histogram.counts[HistogramBin(histogram, *value)];
    };
    tbb::enumerable_thread_specific<Counts> second(empty);
    const bool secondDone = laterPass(
        request, analyse, ran, second,
        [&](Counts& state, const TrialFigures& f) {
            for (std::size_t i = 0; i < kFields.size(); ++i)
                count(state.fine[i], f.*kFields[i]);
            count(state.margin, f.phaseMarginDeg);
            count(state.lock, f.lockTimeS);
        },
        1, progress, cancel);
    if (!secondDone)
        return result;
    Counts counted = empty;
    const auto add = [](Histogram& to, const Histogram& from) {
        for (std::size_t bin = 0; bin < to.counts.size(); ++bin)
            to.counts[bin] += from.counts[bin];
    };
    second.combine_each([&](const Counts& state) {
        for (std::size_t i = 0; i < kFields.size(); ++i)
            add(counted.fine[i], state.fine[i]);
        add(counted.margin, state.margin);
        add(counted.lock, state.lock);
    });
    for (std::size_t i = 0; i < kFields.size(); ++i)
        figures[i].Locate(counted.fine[i]);

    // The third keeps the values of the bins the percentiles fall in.
    using Kept = std::array<std::vector<double>, 4>;
    tbb::enumerable_thread_specific<Kept> third;
    const bool thirdDone = laterPass(
        request, analyse, ran, third,
        [&](Kept& state, const TrialFigures& f) {
            for (std::size_t i = 0; i < kFields.size(); ++i) {
                const std::optional<double>& value = f.*kFields[i];
                if (value && std::isfinite(*value) && figures[i].Wanted(*value))
                    state[i].push_back(*value);
            }
        },
        2, progress, cancel);
    if (!thirdDone)
        return result;
    Kept kept;
    third.combine_each([&](const Kept& state) {
        for (std::size_t i = 0; i < kFields.size(); ++i)
            kept[i].insert(kept[i].end(), state[i].begin(), state[i].end());
    });

    for (std::size_t i = 0; i < kFields.size(); ++i)
        result.*kResultFields[i] = figures[i].Result(std::move(kept[i]));
    result.phaseMarginHistogram = std::move(counted.margin);
    result.lockTimeHistogram = std::move(counted.lock);
    result.cancelled = false;
    return result;
}

} // namespace

Board TrialBoard(const Board& fitted, const Tolerances& tolerances, std::uint64_t seed,
                 std::uint64_t trial, TrialGenerator generator) {
    if (generator == TrialGenerator::Xoshiro256) {
        Xoshiro256StarStar xoshiro = TrialXoshiro(seed, trial);
        return drawnBoard(fitted, tolerances, xoshiro);
    }
    std::seed_seq sequence{std::uint32_t(seed), std::uint32_t(seed >> 32), std::uint32_t(trial),
                           std::uint32_t(trial >> 32)};
    std::mt19937_64 twister(sequence);
    return drawnBoard(fitted, tolerances, twister);
}

double Percentile(const std::vector<double>& sorted, double p) {
    const double position = p / 100 * double(sorted.size() - 1);
    const auto below = std::size_t(std::floor(position));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (position - double(below)) * (sorted[above] - sorted[below]);
}

MonteCarloResult RunMonteCarlo(const MonteCarloRequest& request, const Analyse& analyse,
                               const std::function<void(std::size_t)>& progress,
                               const std::atomic<bool>* cancel) {
    MonteCarloResult result = request.trials <= request.keptTrialsLimit
                                  ? keptRun(request, analyse, progress, cancel)
                                  : passesRun(request, analyse, progress, cancel);
    result.seed = request.seed;
    return result;
}

} // namespace marrowick::analysis
