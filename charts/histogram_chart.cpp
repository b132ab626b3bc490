// A histogram of the tolerance runs' values as a step curve.
#include "charts/histogram_chart.h"

namespace marrowick::charts {

ChartData HistogramChart(const analysis::Histogram& histogram, double scale, std::string title,
                         std::string xTitle, std::string xColumn) {
    ChartData chart;
    chart.id = "histogram";
    chart.title = std::move(title);
    chart.xTitle = std::move(xTitle);
    chart.xColumn = std::move(xColumn);
    chart.yTitle[0] = "Boards";
    chart.yColumn[0] = "boards";
    chart.yMin[0] = 0;
    ChartCurve steps{"boards", CurveSource::Fitted, 0, {}, {}};
    const std::size_t count = histogram.counts.size();
    // One bin of zero width (all values the same) is drawn one unit wide.
    const double low = histogram.low * scale;
    const double width = histogram.width > 0 ? histogram.width * scale : 1;
    for (std::size_t bin = 0; bin < count; ++bin) {
        const double left = low + width * double(bin);
        const auto boards = double(histogram.counts[bin]);
        steps.x.insert(steps.x.end(), {left, left + width});
        steps.y.insert(steps.y.end(), {boards, boards});
    }
    if (count > 0) {
        chart.xMin = low;
        chart.xMax = low + width * double(count);
        steps.x.insert(steps.x.begin(), chart.xMin);
        steps.y.insert(steps.y.begin(), 0);
        steps.x.push_back(chart.xMax);
        steps.y.push_back(0);
    }
    chart.curves.push_back(std::move(steps));
    return chart;
}

} // namespace marrowick::charts
