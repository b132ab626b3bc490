// Exact percentiles of values that can be met again but not kept: a first pass spans them, a
// second counts them in fine bins, a third keeps only those in the bins the percentiles' ranks
// fall in. The result equals sorting every value and taking Percentile of it.
#pragma once

#include "analysis/histogram.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace marrowick::analysis {

/// How many values a pass met, and the least and greatest of the finite ones.
struct ValueSpan {
    std::size_t finite = 0, belowAll = 0, aboveAll = 0; ///< the infinite ones: -inf and +inf
    double low = 0, high = 0;                           ///< valid where `finite` > 0
    void Add(double value);
    void Merge(const ValueSpan& other);
    std::size_t count() const { return finite + belowAll + aboveAll; }
};

/// The 1st, 50th and 99th percentiles of the values a ValueSpan saw, over the later passes.
class PercentilePasses {
public:
    PercentilePasses(const ValueSpan& span, std::size_t fineBins);
    /// Empty fine bins for the second pass to count the finite values in (with HistogramBin).
    const Histogram& bins() const { return m_bins; }
    /// Takes the second pass's counts.
    void Locate(const Histogram& counted);
    /// Whether the third pass keeps the finite `value`.
    bool Wanted(double value) const;
    /// The percentiles from the values the third pass kept; empty without any value.
    std::optional<std::array<double, 3>> Result(std::vector<double> kept) const;

private:
    /// The bin holding the finite values' rank `finiteRank`.
    std::size_t binOfRank(std::size_t finiteRank) const;
    /// The value of rank `rank` in the whole order, from the kept values sorted.
    double valueOfRank(std::size_t rank, const std::vector<double>& sorted) const;

    ValueSpan m_span;
    Histogram m_bins;
    std::vector<std::size_t> m_before; ///< finite values in the bins before each bin
    std::vector<std::size_t> m_wanted; ///< the bins the ranks fall in, ascending
};

} // namespace marrowick::analysis
