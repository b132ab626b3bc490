// Counts of values in equal bins between their least and greatest, for the tolerance run's
// histograms.
#pragma once

#include <cstddef>
#include <vector>

namespace marrowick::analysis {

struct Histogram {
    double low = 0;   ///< the first bin's left edge
    double width = 0; ///< each bin's; 0 when every value is the same (one bin)
    std::vector<std::size_t> counts;
    double edge(std::size_t bin) const { return low + width * double(bin); }
};

/// The bins of finite values from `low` to `high`, as HistogramOf lays them: empty counts.
Histogram EmptyHistogram(double low, double high, std::size_t bins);

/// The bin of the finite `value` within the histogram's span (the greatest in the last bin).
std::size_t HistogramBin(const Histogram& histogram, double value);

/// `bins` bins spanning the finite values (the greatest falls in the last bin); no bins without
/// any finite value.
Histogram HistogramOf(const std::vector<double>& values, std::size_t bins);

} // namespace marrowick::analysis
