#include "analysis/histogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace marrowick::analysis {

Histogram HistogramOf(const std::vector<double>& values, std::size_t bins) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const double v : values)
        if (std::isfinite(v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    Histogram histogram;
    if (!(low <= high) || bins == 0)
        return histogram;
    histogram.low = low;
    if (high == low) {
        histogram.counts.assign(1, 0);
        for (const double v : values)
            histogram.counts[0] += std::isfinite(v) ? 1 : 0;
        return histogram;
    }
    histogram.width = (high - low) / double(bins);
    histogram.counts.assign(bins, 0);
    for (const double v : values) {
        if (!std::isfinite(v))
            continue;
        const auto bin = std::size_t((v - low) / histogram.width);
        ++histogram.counts[std::min(bin, bins - 1)];
    }
    return histogram;
}

} // namespace marrowick::analysis
