// The tolerance runs' spread as a chart: a histogram of the runs' values.
#pragma once

#include "charts/chart_data.h"

#include <cstddef>
#include <string>
#include <vector>

namespace marrowick::charts {

/// A histogram of `values` times `scale` (1e3 for seconds shown in ms) in `bins` bins, as a step
/// curve of counts.
ChartData HistogramChart(const std::vector<double>& values, std::size_t bins, double scale,
                         std::string title, std::string xTitle, std::string xColumn);

} // namespace marrowick::charts
