/*
 * Turns ranks into values through bin counts: Locate sums the counts to find the bins holding the
 * needed ranks, Wanted lets through only those bins' values, and Result sorts these and reads each
 * rank at its place among them. The calls must come in that order, and each pass must meet the
 * same values, or the ranks point at the wrong ones. Infinite values are only counted, and take
 * the ranks at either end.
 */
#include "analysis/percentile_passes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace marrowick::analysis {

namespace {

constexpr std::array<double, 3> kPercents = {1, 50, 99};

/// The two neighbouring ranks Percentile reads for `percent`, and the share of the way between.
struct RankPair {
    std::size_t below, above;
    double fraction;
};

// For 10 values and 99 percent the position is 8.91: ranks 8 and 9, fraction 0.91. `count` must
// not be 0, as count - 1 would wrap; both callers return before that.
RankPair ranksOf(double percent, std::size_t count) {
    const double position = percent / 100 * double(count - 1);
    const auto below = std::size_t(std::floor(position));
    return {below, std::min(below + 1, count - 1), position - double(below)};
}

} // namespace

void ValueSpan::Add(double value) {
    if (std::isnan(value))
        return;
    if (std::isinf(value)) {
        ++(value < 0 ? belowAll : aboveAll);
        return;
    }
    // While `finite` is 0 the bounds are placeholders, so the first value replaces them; hence the
    // count goes up last.
    low = finite == 0 ? value : std::min(low, value);
    high = finite == 0 ? value : std::max(high, value);
    ++finite;
}

void ValueSpan::Merge(const ValueSpan& other) {
    if (other.finite > 0) {
        low = finite == 0 ? other.low : std::min(low, other.low);
        high = finite == 0 ? other.high : std::max(high, other.high);
    }
    finite += other.finite;
    belowAll += other.belowAll;
    aboveAll += other.aboveAll;
}

PercentilePasses::PercentilePasses(const ValueSpan& span, std::size_t fineBins)
    : m_span(span) {
    if (span.finite > 0)
        m_bins = EmptyHistogram(span.low, span.high, fineBins);
}

void PercentilePasses::Locate(const Histogram& counted) {
    // One entry more than the bins, so neighbouring entries differ by a bin's count: counts 2, 0,
    // 3 give 0, 2, 2, 5.
    m_before.assign(counted.counts.size() + 1, 0);
    for (std::size_t bin = 0; bin < counted.counts.size(); ++bin)
        m_before[bin + 1] = m_before[bin] + counted.counts[bin];
    m_wanted.clear();
    const std::size_t count = m_span.count();
    if (count == 0)
        return;
    for (const double percent : kPercents) {
        const RankPair pair = ranksOf(percent, count);
        for (const std::size_t rank : {pair.below, pair.above}) {
            // Ranks among the infinities need no kept value.
            if (rank < m_span.belowAll || rank >= m_span.belowAll + m_span.finite)
                continue;
            const std::size_t finiteRank = rank - m_span.belowAll;
            const std::size_t bin = binOfRank(finiteRank);
            // A bin listed twice would have its values counted twice in valueOfRank.
            if (!std::ranges::binary_search(m_wanted, bin))
                m_wanted.insert(std::ranges::upper_bound(m_wanted, bin), bin);
        }
    }
}

// Must bin exactly as the second pass did, or the kept values would not match the counts.
bool PercentilePasses::Wanted(double value) const {
    return !m_wanted.empty() && std::ranges::binary_search(m_wanted, HistogramBin(m_bins, value));
}

std::size_t PercentilePasses::binOfRank(std::size_t finiteRank) const {
    // The last bin with fewer values before it than the rank.
    const auto after = std::ranges::upper_bound(m_before, finiteRank);
    // With 0, 2, 2, 5 before the bins, rank 2 gives bin 2, passing over the empty bin 1.
    return std::size_t(after - m_before.begin() - 1);
}

double PercentilePasses::valueOfRank(std::size_t rank, const std::vector<double>& sorted) const {
    if (rank < m_span.belowAll)
        return -std::numeric_limits<double>::infinity();
    if (rank >= m_span.belowAll + m_span.finite)
        return std::numeric_limits<double>::infinity();
    const std::size_t finiteRank = rank - m_span.belowAll;
    const std::size_t bin = binOfRank(finiteRank);
    // The kept values are those of the wanted bins, in the bins' order once sorted.
    std::size_t keptBefore = 0;
    for (const std::size_t wanted : m_wanted) {
        if (wanted == bin)
            break;
        keptBefore += m_before[wanted + 1] - m_before[wanted];
    }
    // The kept values of earlier wanted bins, plus the rank's place within its own bin. With
    // counts 2, 0, 3 and only bin 2 wanted, rank 3 reads index 0 + 3 - 2 = 1.
    return sorted[keptBefore + finiteRank - m_before[bin]];
}

std::optional<std::array<double, 3>> PercentilePasses::Result(std::vector<double> kept) const {
    const std::size_t count = m_span.count();
    if (count == 0)
        return std::nullopt;
    std::sort(kept.begin(), kept.end());
    std::array<double, 3> result{};
    for (std::size_t i = 0; i < kPercents.size(); ++i) {
        const RankPair pair = ranksOf(kPercents[i], count);
        const double below = valueOfRank(pair.below, kept);
        const double above = valueOfRank(pair.above, kept);
        // As Percentile works it out, to the last bit.
        result[i] = below + pair.fraction * (above - below);
    }
    return result;
}

} // namespace marrowick::analysis
