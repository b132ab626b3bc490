#include "analysis/histogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace marrowick::analysis {

Histogram EmptyHistogram(double low, double high, std::size_t bins) {
    Histogram histogram;
    if (!(low <= high) || bins == 0)
        return histogram;
    histogram.low = low;
    histogram.width = high == low ? 0 : (high - low) / double(bins);
    histogram.counts.assign(high == low ? 1 : bins, 0);
    return histogram;
}

std::size_t HistogramBin(const Histogram& histogram, double value) {
    if (histogram.width == 0)
        return 0;
    const auto bin = std::size_t((value - histogram.low) / histogram.width);
    return std::min(bin, histogram.counts.size() - 1);
}

Histogram HistogramOf(const std::vector<double>& values, std::size_t bins) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const double v : values)
        if (std::isfinite(v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    Histogram histogram = EmptyHistogram(low, high, bins);
    if (histogram.counts.empty())
        return histogram;
    for (const double v : values)
        if (std::isfinite(v))
            ++histogram.counts[HistogramBin(histogram, v)];
    return histogram;
}

} // namespace marrowick::analysis
