// A chart of the loop as built (analysis::ChartData) drawn as a figure for a report: a title,
// axes with numbers and titles (a logarithmic axis labelled at its decades, 1, 10, 100, 1k, ...,
// with minor ticks), the curves in their source's colour and dash (the phase on the right axis),
// the marks dashed, everything clipped to the plot area, and a legend. Qt Gui only.
#pragma once

#include "analysis/loop_charts.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

namespace marrowick {

inline constexpr QSize kChartPictureSize{900, 560};

struct AxisTick {
    double value = 0;
    QString label; ///< empty for a minor tick, or a decade left unlabelled
    bool major = true;
};

/// The ticks of a logarithmic axis from `low` to `high` (both above 0): a major tick at each
/// decade, labelled "1", "10", "100", "1k", "10k", ... ("1m" for 0.001), and minor ticks at 2 to
/// 9 times it; past ten decades every other decade is labelled and there are no minor ticks.
std::vector<AxisTick> LogAxisTicks(double low, double high);

/// The ticks of a linear axis from `low` to `high`: some four to nine at 1, 2 or 5 times a power of
/// ten (for `degrees`, at 15, 30, 45, 90 or 180 degrees where the span suits), every one labelled.
std::vector<AxisTick> LinearAxisTicks(double low, double high, bool degrees = false);

/// Where a chart's values land on a picture of a size.
class ChartGeometry {
public:
    ChartGeometry(const analysis::ChartData& chart, QSize size);

    QRectF plotArea() const { return m_plot; }
    bool logX() const { return m_logX; }
    double xMin() const { return m_xMin; }
    double xMax() const { return m_xMax; }
    /// The span of value axis 0 (left) or 1 (right): the chart's initial range where it gives
    /// one, else the curves' values with a margin.
    double yMin(int axis) const { return m_yMin[axis]; }
    double yMax(int axis) const { return m_yMax[axis]; }
    bool rightAxis() const { return m_rightAxis; }
    /// The legend's box, below the plot.
    QRectF legendArea() const { return m_legend; }
    int legendColumns() const { return m_legendColumns; }

    /// The pixel of (x, y) on value axis `axis`; NaN coordinates where x or y is not finite or,
    /// on the logarithmic axis, x is not above 0. Points off the plot area map off it.
    QPointF toPixel(double x, double y, int axis) const;

private:
    QRectF m_plot, m_legend;
    bool m_logX = false;
    double m_xMin = 0, m_xMax = 1;
    double m_yMin[2] = {0, 0}, m_yMax[2] = {1, 1};
    bool m_rightAxis = false;
    int m_legendColumns = 1;
};

/// The chart drawn on a white picture of `size`, anti-aliased.
QImage DrawChartPicture(const analysis::ChartData& chart, QSize size = kChartPictureSize);

/// The colour a source's curves and marks are drawn in on value axis 0 (axis 1's is lighter).
QColor ChartSourceColour(analysis::CurveSource source, int axis = 0);

} // namespace marrowick
