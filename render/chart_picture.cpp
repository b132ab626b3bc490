// The chart as a report's figure, drawn with QPainter on a QImage.
#include "render/chart_picture.h"

#include "charts/chart_style.h"
#include "charts/chart_ticks.h"
#include "render/chart_pen.h"
#include "render/text_outline.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace marrowick {

namespace {

using charts::AxisTick;
using charts::ChartCurve;
using charts::ChartData;
using charts::ChartMark;
using charts::CurveSource;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The layout, in pixels.
constexpr double kMarginLeft = 78;
constexpr double kMarginRightOneAxis = 28;
constexpr double kMarginRightTwoAxes = 78;
constexpr double kMarginTop = 44;
constexpr double kTickMajor = 6;
constexpr double kTickMinor = 3;
constexpr double kXLabelsHeight = 20;
constexpr double kXTitleHeight = 22;
constexpr double kLegendRow = 18;
constexpr double kLegendSample = 30;
constexpr double kLegendGap = 18;
constexpr double kLegendTopGap = 8;
constexpr double kMarginBottom = 8;

QFont chartFont(int pixels, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont tickFont() {
    return chartFont(12);
}
QFont titleFont() {
    return chartFont(17, true);
}
QFont axisTitleFont() {
    return chartFont(13);
}
QFont legendFont() {
    return chartFont(12);
}

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

/// What the legend shows: every curve, then every mark.
struct LegendEntry {
    QString name;
    QPen pen;
};

/// The sources in the order their curves are drawn: the formula's first, the fitted parts' over
/// the exact ones and the simulation over them all; the noise's sources, and their total over
/// them all.
constexpr CurveSource kDrawingOrder[] = {
    CurveSource::Formula, CurveSource::Exact,     CurveSource::Fitted, CurveSource::Simulated,
    CurveSource::Counted, CurveSource::Reference, CurveSource::Chip,   CurveSource::Vco,
    CurveSource::R2,      CurveSource::R3,        CurveSource::R4,     CurveSource::Total};
/// The legend's columns, a source each: the simulation's first, the noise's sources before their
/// total.
constexpr CurveSource kLegendOrder[] = {
    CurveSource::Simulated, CurveSource::Counted,   CurveSource::Exact, CurveSource::Fitted,
    CurveSource::Formula,   CurveSource::Reference, CurveSource::Chip,  CurveSource::Vco,
    CurveSource::R2,        CurveSource::R3,        CurveSource::R4,    CurveSource::Total};

QPen curvePen(const ChartCurve& curve, charts::ChartKind kind) {
    return ChartPen(charts::CurveStyle(curve, kind));
}

QPen markPen(const ChartMark& mark) {
    return ChartPen(charts::MarkStyle(mark.source));
}

/// The legend's columns: one a source (exact, fitted, formula; each of the noise's sources,
/// then their total), its curves then its marks.
std::vector<std::vector<LegendEntry>> legendOf(const ChartData& chart) {
    std::vector<std::vector<LegendEntry>> columns;
    for (const CurveSource source : kLegendOrder) {
        std::vector<LegendEntry> entries;
        for (const ChartCurve& curve : chart.curves)
            if (curve.source == source)
                entries.push_back({qText(curve.name), curvePen(curve, chart.kind)});
        for (const ChartMark& mark : chart.verticals)
            if (mark.source == source)
                entries.push_back({qText(mark.name), markPen(mark)});
        for (const ChartMark& mark : chart.horizontals)
            if (mark.source == source)
                entries.push_back({qText(mark.name), markPen(mark)});
        if (!entries.empty())
            columns.push_back(std::move(entries));
    }
    return columns;
}

/// The legend laid out: its columns of entries, each column as wide as `width`.
struct LegendLayout {
    std::vector<std::vector<LegendEntry>> columns;
    double width = 0; ///< of a column
    std::size_t rows = 0;
};

/// The sources' columns side by side where they fit across `across`, else every entry in as
/// many columns as fit, row by row.
LegendLayout legendLayout(const ChartData& chart, double across) {
    LegendLayout layout;
    layout.columns = legendOf(chart);
    const QFontMetricsF metrics(legendFont());
    double widest = 0;
    std::vector<LegendEntry> all;
    for (const auto& column : layout.columns)
        for (const LegendEntry& entry : column) {
            widest = std::max(widest, metrics.horizontalAdvance(entry.name));
            all.push_back(entry);
        }
    layout.width = kLegendSample + 6 + widest + kLegendGap;
    if (all.empty()) {
        layout.columns.clear();
        return layout;
    }
    const std::size_t fit = std::max<std::size_t>(1, std::size_t(across / layout.width));
    if (layout.columns.size() > fit) {
        const std::size_t count = std::min(fit, all.size());
        layout.columns.assign(count, {});
        for (std::size_t i = 0; i < all.size(); ++i)
            layout.columns[i % count].push_back(all[i]);
    }
    for (const auto& column : layout.columns)
        layout.rows = std::max(layout.rows, column.size());
    return layout;
}

/// The curves' finite values on `axis`, and for axis 0 the horizontal marks': their span.
std::pair<double, double> valueSpan(const ChartData& chart, int axis) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const ChartCurve& curve : chart.curves)
        if (curve.axis == axis)
            for (std::size_t i = 0; i < curve.y.size() && i < curve.x.size(); ++i) {
                const double x = curve.x[i], y = curve.y[i];
                const bool inView = std::isfinite(x) && x >= chart.xMin && x <= chart.xMax;
                if (inView && std::isfinite(y)) {
                    low = std::min(low, y);
                    high = std::max(high, y);
                }
            }
    if (axis == 0)
        for (const ChartMark& mark : chart.horizontals)
            if (std::isfinite(mark.at)) {
                low = std::min(low, mark.at);
                high = std::max(high, mark.at);
            }
    return {low, high};
}

/// A span to show: the given ends, else the values' with a twentieth each side, widened around
/// a single value, and a unit span where there is nothing.
void settleSpan(double& low, double& high, const std::optional<double>& givenLow,
                const std::optional<double>& givenHigh, std::pair<double, double> values) {
    if (!(values.first <= values.second))
        values = {0, 1};
    const double pad = (values.second - values.first) / 20;
    low = givenLow && std::isfinite(*givenLow) ? *givenLow : values.first - pad;
    high = givenHigh && std::isfinite(*givenHigh) ? *givenHigh : values.second + pad;
    if (!(high > low)) {
        const double middle = std::isfinite(low) ? low : 0;
        const double half = std::max(std::fabs(middle) * 0.1, 1.0);
        low = middle - half;
        high = middle + half;
    }
    if (!std::isfinite(high - low)) {
        low = -std::numeric_limits<double>::max() / 4;
        high = std::numeric_limits<double>::max() / 4;
    }
}

/// Clips the segment a-b to `box` (Liang-Barsky); false when none of it is inside. An end moved
/// to an edge lies on it exactly: a segment from 1e300 pixels above to 1e300 below keeps the part
/// that crosses the box, which its parameter alone cannot place.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& box) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    int edge0 = -1, edge1 = -1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(),
                         box.bottom() - a.y()};
    const double edges[4] = {box.left(), box.right(), box.top(), box.bottom()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            if (t > t0) {
                t0 = t;
                edge0 = i;
            }
        } else if (t < t1) {
            t1 = t;
            edge1 = i;
        }
        if (t0 > t1)
            return false;
    }
    const auto at = [&](double t, int edge) {
        if (edge < 0)
            return t == 0 ? a : b;
        if (edge < 2)
            return QPointF(edges[edge], a.y() + t * dy);
        return QPointF(a.x() + t * dx, edges[edge]);
    };
    const QPointF start = at(t0, edge0);
    b = at(t1, edge1);
    a = start;
    return true;
}

bool finite(const QPointF& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

/// The curve as a path within `box`: a point that is not finite breaks it, and each segment is
/// clipped in doubles first, so that values far off the plot draw their true slope.
QPainterPath curvePath(const ChartCurve& curve, const ChartGeometry& geometry, const QRectF& box) {
    QPainterPath path;
    QPointF at(kNaN, kNaN); // where the path's current piece ends; not finite: no piece
    QPointF previous(kNaN, kNaN);
    const std::size_t count = std::min(curve.x.size(), curve.y.size());
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF point = geometry.toPixel(curve.x[i], curve.y[i], curve.axis);
        if (finite(point) && finite(previous)) {
            QPointF a = previous, b = point;
            if (clipSegment(a, b, box)) {
                if (!finite(at) || std::hypot(at.x() - a.x(), at.y() - a.y()) > 1e-6)
                    path.moveTo(a);
                path.lineTo(b);
                at = b;
            } else {
                at = QPointF(kNaN, kNaN);
            }
        } else {
            at = QPointF(kNaN, kNaN);
        }
        previous = point;
    }
    return path;
}

/// Strokes `path` (in the painter's coordinates) with the painter's pen, its points moved to the
/// nearest whole device dot and those that land on the dot before left out.
void strokeOnDots(QPainter& painter, const QPainterPath& path) {
    const QTransform toDevice = painter.worldTransform();
    QPainterPath onDots;
    QPointF last(kNaN, kNaN);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF dot = toDevice.map(QPointF(element.x, element.y));
        const QPointF at(std::round(dot.x()), std::round(dot.y()));
        if (element.isMoveTo())
            onDots.moveTo(at);
        else if (at != last)
            onDots.lineTo(at);
        last = at;
    }
    QPen pen = painter.pen();
    // The pen's width, and with it its dashes, scaled as the transform scales (uniformly).
    pen.setWidthF(pen.widthF() * std::sqrt(std::fabs(toDevice.determinant())));
    painter.save();
    painter.resetTransform();
    painter.setPen(pen);
    painter.drawPath(onDots);
    painter.restore();
}

} // namespace

ChartGeometry::ChartGeometry(const ChartData& chart, QSize size)
    : m_logX(chart.logX)
    , m_xMin(chart.xMin)
    , m_xMax(chart.xMax) {
    if (!(std::isfinite(m_xMin) && std::isfinite(m_xMax) && m_xMax > m_xMin) ||
        (m_logX && !(m_xMin > 0))) {
        m_xMin = m_logX ? 1 : 0;
        m_xMax = m_logX ? 10 : 1;
    }
    m_rightAxis = std::any_of(chart.curves.begin(), chart.curves.end(),
                              [](const ChartCurve& c) { return c.axis == 1; }) ||
                  !chart.yTitle[1].empty();
    for (int axis = 0; axis < 2; ++axis)
        settleSpan(m_yMin[axis], m_yMax[axis], chart.yMin[axis], chart.yMax[axis],
                   valueSpan(chart, axis));

    const double width = size.width();
    const double height = size.height();
    const double left = kMarginLeft;
    const double right = width - (m_rightAxis ? kMarginRightTwoAxes : kMarginRightOneAxis);
    // The legend below the plot, its columns centred.
    const double across = std::max(1.0, right - left);
    const LegendLayout legend = legendLayout(chart, across);
    const int rows = int(legend.rows);
    m_legendColumns = std::max<int>(1, int(legend.columns.size()));
    const double column = legend.width;
    const double legendHeight = rows * kLegendRow;
    const double bottom = height - kMarginBottom - legendHeight - (rows != 0 ? kLegendTopGap : 0) -
                          kXTitleHeight - kXLabelsHeight - kTickMajor;
    m_plot = QRectF(QPointF(left, kMarginTop), QPointF(right, std::max(kMarginTop + 1, bottom)));
    const double legendWidth = m_legendColumns * column - kLegendGap;
    m_legend = QRectF(left + (across - legendWidth) / 2, height - kMarginBottom - legendHeight,
                      legendWidth, legendHeight);
}

QPointF ChartGeometry::toPixel(double x, double y, int axis) const {
    if (!std::isfinite(x) || !std::isfinite(y) || (m_logX && !(x > 0)))
        return {kNaN, kNaN};
    const double u = m_logX ? std::log10(x / m_xMin) / std::log10(m_xMax / m_xMin)
                            : (x - m_xMin) / (m_xMax - m_xMin);
    const int a = axis == 1 ? 1 : 0;
    const double v = (y - m_yMin[a]) / (m_yMax[a] - m_yMin[a]);
    return {m_plot.left() + u * m_plot.width(), m_plot.bottom() - v * m_plot.height()};
}

void DrawChart(QPainter& painter, const ChartData& chart, QSize size, ChartOutput output,
               std::vector<PaintedLine>* painted) {
    size = size.expandedTo(QSize(1, 1));
    const ChartGeometry geometry(chart, size);
    const QRectF plot = geometry.plotArea();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const auto drawText = [&painter, output](const QRectF& rect, int flags, const QString& text) {
        if (output == ChartOutput::VectorPage)
            DrawTextOutline(painter, painter.font(), rect, flags, text);
        else
            painter.drawText(rect, flags, text);
    };

    // The title, centred above the plot.
    painter.setPen(Qt::black);
    painter.setFont(titleFont());
    drawText(QRectF(0, 0, size.width(), kMarginTop), Qt::AlignCenter, qText(chart.title));

    std::vector<AxisTick> xTicks = geometry.logX()
                                       ? charts::LogAxisTicks(geometry.xMin(), geometry.xMax())
                                       : charts::LinearAxisTicks(geometry.xMin(), geometry.xMax(),
                                                                 charts::TickUnitOf(chart.xColumn));
    // Times read in one unit on every time chart of the design, as on screen: the ticks fall at
    // round steps of that unit.
    std::string xTitle = chart.xTitle;
    if (const auto time = charts::TimeAxisUnit(chart.xColumn, chart.timeReferenceS, geometry.xMin(),
                                               geometry.xMax());
        time && !geometry.logX()) {
        xTicks =
            charts::LinearAxisTicks(geometry.xMin() * time->factor, geometry.xMax() * time->factor);
        for (AxisTick& tick : xTicks)
            tick.value /= time->factor;
        xTitle = charts::TimeTitle(chart.xTitle, *time);
    }
    const std::vector<AxisTick> yTicks[2] = {
        charts::LinearAxisTicks(geometry.yMin(0), geometry.yMax(0),
                                charts::TickUnitOf(chart.yColumn[0])),
        charts::LinearAxisTicks(geometry.yMin(1), geometry.yMax(1),
                                charts::TickUnitOf(chart.yColumn[1]))};
    const auto xPixel = [&](double x) {
        return geometry.toPixel(x, geometry.yMin(0), 0).x();
    };
    const auto yPixel = [&](double y, int axis) {
        return geometry.toPixel(geometry.logX() ? geometry.xMin() : 0, y, axis).y();
    };

    // The grid: the x ticks' and the left axis's.
    const charts::GridStyle grid = charts::ChartGrid();
    const QColor majorGrid = ChartColour(grid.major);
    const QColor minorGrid = ChartColour(grid.minor);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const AxisTick& tick : xTicks) {
        painter.setPen(QPen(tick.major ? majorGrid : minorGrid, 1));
        const double x = std::round(xPixel(tick.value));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    painter.setPen(QPen(majorGrid, 1));
    for (const AxisTick& tick : yTicks[0]) {
        const double y = std::round(yPixel(tick.value, 0));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }

    // The curves and marks, clipped to the plot, in the drawing order.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.save();
    painter.setClipRect(plot);
    const QRectF box = plot.adjusted(-2, -2, 2, 2);
    for (const CurveSource source : kDrawingOrder)
        for (const ChartCurve& curve : chart.curves)
            if (curve.source == source) {
                painter.setPen(curvePen(curve, chart.kind));
                if (painted)
                    painted->push_back({qText(curve.name), painter.pen(), false});
                painter.setBrush(Qt::NoBrush);
                if (output == ChartOutput::VectorPage)
                    strokeOnDots(painter, curvePath(curve, geometry, box));
                else
                    painter.drawPath(curvePath(curve, geometry, box));
            }
    for (const ChartMark& mark : chart.verticals) {
        const double x = geometry.toPixel(mark.at, geometry.yMin(0), 0).x();
        if (std::isfinite(x) && x >= plot.left() - 1 && x <= plot.right() + 1) {
            painter.setPen(markPen(mark));
            if (painted)
                painted->push_back({qText(mark.name), painter.pen(), true});
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        }
    }
    for (const ChartMark& mark : chart.horizontals) {
        const double y = yPixel(mark.at, 0);
        if (std::isfinite(y) && y >= plot.top() - 1 && y <= plot.bottom() + 1) {
            painter.setPen(markPen(mark));
            if (painted)
                painted->push_back({qText(mark.name), painter.pen(), true});
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
    }
    painter.restore();

    // The frame, the ticks and their numbers.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    painter.setFont(tickFont());
    const QFontMetricsF tickMetrics(tickFont());
    double lastLabelEnd = -std::numeric_limits<double>::infinity();
    for (const AxisTick& tick : xTicks) {
        const double x = std::round(xPixel(tick.value));
        painter.drawLine(QPointF(x, plot.bottom()),
                         QPointF(x, plot.bottom() + (tick.major ? kTickMajor : kTickMinor)));
        if (tick.label.empty())
            continue;
        const QString label = qText(tick.label);
        const double w = tickMetrics.horizontalAdvance(label);
        if (x - w / 2 < lastLabelEnd + 4)
            continue; // no label over its neighbour's
        drawText(QRectF(x - w / 2 - 2, plot.bottom() + kTickMajor, w + 4, kXLabelsHeight),
                 Qt::AlignCenter, label);
        lastLabelEnd = x + w / 2;
    }
    for (int axis = 0; axis < (geometry.rightAxis() ? 2 : 1); ++axis)
        for (const AxisTick& tick : yTicks[axis]) {
            const double y = std::round(yPixel(tick.value, axis));
            const double edge = axis == 0 ? plot.left() : plot.right();
            const double out = axis == 0 ? -kTickMajor : kTickMajor;
            painter.drawLine(QPointF(edge, y), QPointF(edge + out, y));
            const QRectF cell = axis == 0 ? QRectF(0, y - 10, edge - kTickMajor - 3, 20)
                                          : QRectF(edge + kTickMajor + 3, y - 10, 60, 20);
            const Qt::Alignment alignment =
                (axis == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            drawText(cell, static_cast<int>(alignment.toInt()), qText(tick.label));
        }

    // The axes' titles.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(axisTitleFont());
    drawText(QRectF(plot.left(), plot.bottom() + kTickMajor + kXLabelsHeight, plot.width(),
                    kXTitleHeight),
             Qt::AlignCenter, qText(xTitle));
    for (int axis = 0; axis < (geometry.rightAxis() ? 2 : 1); ++axis) {
        painter.save();
        const double x = axis == 0 ? 14 : size.width() - 14;
        painter.translate(x, plot.center().y());
        painter.rotate(axis == 0 ? -90 : 90);
        drawText(QRectF(-plot.height() / 2, -10, plot.height(), 20), Qt::AlignCenter,
                 qText(chart.yTitle[axis]));
        painter.restore();
    }

    // The legend, column by column.
    const QRectF legendArea = geometry.legendArea();
    const LegendLayout legend = legendLayout(chart, plot.width());
    painter.setFont(legendFont());
    for (std::size_t col = 0; col < legend.columns.size(); ++col)
        for (std::size_t row = 0; row < legend.columns[col].size(); ++row) {
            const LegendEntry& entry = legend.columns[col][row];
            const double x = legendArea.left() + double(col) * legend.width;
            const double y = legendArea.top() + double(row) * kLegendRow + kLegendRow / 2;
            painter.setPen(entry.pen);
            painter.drawLine(QPointF(x, y), QPointF(x + kLegendSample, y));
            painter.setPen(Qt::black);
            drawText(QRectF(x + kLegendSample + 6, y - kLegendRow / 2,
                            legend.width - kLegendSample - 6, kLegendRow),
                     Qt::AlignLeft | Qt::AlignVCenter, entry.name);
        }
    painter.restore();
}

QImage DrawChartPicture(const ChartData& chart, QSize size, std::vector<PaintedLine>* painted) {
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawChart(painter, chart, image.size(), ChartOutput::Picture, painted);
    painter.end();
    return image;
}

} // namespace marrowick
