// A chart (charts::ChartData) drawn as a figure for a report or the tool: a title, axes with
// numbers and titles at charts/'s ticks (a logarithmic axis labelled at its decades, 1, 10, 100,
// 1k, ..., with minor ticks), the curves and marks in charts/'s style table (the phase on the
// right axis), everything clipped to the plot area, and a legend. Qt Gui only.
#pragma once

#include "charts/chart_data.h"

#include <QImage>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

class QPainter;

namespace marrowick {

inline constexpr QSize kChartPictureSize{900, 560};

/// Where a chart's values land on a picture of a size.
class ChartGeometry {
public:
    ChartGeometry(const charts::ChartData& chart, QSize size);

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

/// A line the picture drew in the plot: a curve or a mark, named as in the chart, with its pen.
struct PaintedLine {
    QString name;
    QPen pen;
    bool mark = false;
};

/// What a chart is drawn for: a picture, its texts as text; or a vector page (the report's
/// PDF), its texts as their glyphs' outlines (so the page's text stays its own; see
/// text_outline.h) and its curves' points on whole device dots, which such a page writes in a
/// few digits (at the report's 300 dots per inch a dot is a printer's).
enum class ChartOutput { Picture, VectorPage };

/// The chart drawn with `painter` in a box of `size` at the painter's origin, a unit a pixel of
/// the picture, on what the box already holds: the curves and marks clipped to the plot area
/// (cut at its edges, and the painter clipped to it), as DrawChartPicture draws them. The
/// painter's state is kept.
void DrawChart(QPainter& painter, const charts::ChartData& chart, QSize size, ChartOutput output,
               std::vector<PaintedLine>* painted = nullptr);

/// The chart drawn on a white picture of `size`, anti-aliased; the curves and marks drawn in the
/// plot are added to `painted`, where given, in the order drawn.
QImage DrawChartPicture(const charts::ChartData& chart, QSize size = kChartPictureSize,
                        std::vector<PaintedLine>* painted = nullptr);

} // namespace marrowick
