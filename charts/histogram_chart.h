// The tolerance runs' spread as a chart: a histogram of the runs' values.
#pragma once

#include "analysis/histogram.h"
#include "charts/chart_data.h"

#include <string>

namespace marrowick::charts {

/// `histogram` with its edges times `scale` (1e3 for seconds shown in ms), as a step curve of
/// counts.
ChartData HistogramChart(const analysis::Histogram& histogram, double scale, std::string title,
                         std::string xTitle, std::string xColumn);

} // namespace marrowick::charts
