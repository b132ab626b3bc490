#include "app/loop_chart_view.h"

#include "app/application_title.h"
#include "app/design_settings.h"
#include "charts/chart_reading.h"
#include "charts/chart_style.h"
#include "charts/chart_ticks.h"
#include "document/quantity_text.h"
#include "document/whole_file.h"
#include "render/chart_pen.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsEllipseItem>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>

namespace marrowick {

namespace {

using charts::ChartCurve;
using charts::ChartData;
using charts::ChartMark;
using charts::CurveSource;

/// Exported pictures have twice the pixels of the chart on screen.
constexpr int kExportScale = 2;
/// How far beyond the first view's value span a curve is drawn, in spans.
constexpr double kHeldSpans = 50;
/// How far beyond the first view's span a mark reaches, in spans (four zoom-outs).
constexpr double kMarkReachSpans = 8;
/// The room between the plot's lower edge and a logarithmic axis's labels, as Qt leaves it.
constexpr qreal kLabelGap = 7;
/// The reading's dot on its curve.
constexpr qreal kSnapDotRadius = 4;

/// The chart under the cursor tells the window where it is.
class ChartCanvas : public QChartView {
public:
    ChartCanvas(QChart* chart, std::function<void(QPointF)> moved)
        : QChartView(chart)
        , m_moved(std::move(moved)) {
        setMouseTracking(true);
        setRubberBand(QChartView::RectangleRubberBand);
        setRenderHint(QPainter::Antialiasing);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        m_moved(event->position());
        QChartView::mouseMoveEvent(event);
    }

private:
    std::function<void(QPointF)> m_moved;
};

QString unitOf(const std::string& column) {
    if (column.ends_with("_hz"))
        return QStringLiteral("Hz");
    if (column.ends_with("_ms"))
        return QStringLiteral("ms");
    if (column.ends_with("_s"))
        return QStringLiteral("s");
    if (column.ends_with("_v"))
        return QStringLiteral("V");
    if (column.ends_with("_db"))
        return QStringLiteral("dB");
    if (column.ends_with("_deg"))
        return QStringLiteral("\u00b0");
    if (column.ends_with("_dbc_hz") || column == "dbc_hz")
        return QStringLiteral("dBc/Hz");
    if (column.ends_with("_fs"))
        return QStringLiteral("fs");
    return {};
}

/// A value of `column` with its unit and prefix: milliseconds are read as seconds, so that
/// "300 µs" reads as on the other time charts.
QString readingText(double value, const std::string& column) {
    if (column.ends_with("_ms"))
        return QuantityText(value * 1e-3, QStringLiteral("s"));
    return QuantityText(value, unitOf(column));
}

/// How a linear axis in seconds, hertz or volts shows its values: with the prefix that keeps
/// its labels short where plain numbers would need an exponent or many zeros ("-100" MHz), and
/// times below a second in ms, µs or ns as the lock charts read ("300" µs for 3e-4 s).
struct AxisScale {
    double factor = 1; ///< shown = value * factor
    QString prefix;
};

AxisScale scaleOf(double low, double high, const std::string& column) {
    const QString unit = unitOf(column);
    const double largest = std::max(std::fabs(low), std::fabs(high));
    if ((unit != u"s" && unit != u"Hz" && unit != u"V") || !std::isfinite(largest) ||
        !(largest > 0) || (largest >= (unit == u"s" ? 1 : 1e-2) && largest < 1e5))
        return {};
    static const struct {
        int exponent;
        const char* prefix;
    } kPrefixes[] = {{-15, "f"}, {-12, "p"}, {-9, "n"}, {-6, "\u00b5"},
                     {-3, "m"},  {3, "k"},   {6, "M"},  {9, "G"}};
    const int exponent = std::clamp(3 * int(std::floor(std::log10(largest) / 3)), -15, 9);
    for (const auto& p : kPrefixes)
        if (p.exponent == exponent)
            return {std::pow(10.0, -exponent), QString::fromUtf8(p.prefix)};
    return {};
}

/// `title` with its unit, "(s)", given the axis's prefix: "(µs)".
QString titleOf(const std::string& title, const std::string& column, const AxisScale& scale) {
    QString text = QString::fromStdString(title);
    if (scale.prefix.isEmpty())
        return text;
    const QString unit = unitOf(column);
    const QString plain = u'(' + unit + u')';
    const QString prefixed = u'(' + scale.prefix + unit + u')';
    if (text.endsWith(plain))
        return text.left(text.size() - plain.size()) + prefixed;
    return text + u' ' + prefixed;
}

/// The column a value axis holds, kept on it for its ticks' unit when the plot is resized.
constexpr const char* kColumnProperty = "chartColumn";
/// The least room between two labelled ticks of a value axis, in pixels: closer, Qt elides
/// their labels to "...".
constexpr double kLeastTickSpacingY = 22, kLeastTickSpacingX = 56;

/// A value axis with ticks at charts/'s step for its span (at whole multiples of it, as on the
/// report's pictures) and the shared grid colours; `column` names what the axis holds.
void tickAsCharts(QValueAxis* axis, const std::string& column,
                  int mostSteps = charts::kMostTickSteps) {
    axis->setProperty(kColumnProperty, QString::fromStdString(column));
    const double step =
        charts::LinearTickStep(axis->min(), axis->max(), charts::TickUnitOf(column), mostSteps);
    if (step > 0 &&
        (axis->tickType() != QValueAxis::TicksDynamic || axis->tickInterval() != step)) {
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(0);
        axis->setTickInterval(step);
    }
}

void gridAsCharts(QAbstractAxis* axis) {
    const charts::GridStyle grid = charts::ChartGrid();
    axis->setGridLineColor(ChartColour(grid.major));
    axis->setMinorGridLineColor(ChartColour(grid.minor));
}

/// Where the markers of a legend laid out apart from the chart lie, in the legend's
/// coordinates (the rows they took), and how tall one is.
std::pair<QRectF, qreal> markersBox(QLegend* legend) {
    QRectF box;
    qreal markerHeight = 0;
    for (QGraphicsItem* group : legend->childItems())
        for (QGraphicsItem* item : group->childItems())
            if (item->isVisible()) {
                const QRectF marker = item->mapRectToItem(legend, item->boundingRect());
                box |= marker;
                markerHeight = std::max(markerHeight, marker.height());
            }
    return {box, markerHeight};
}

/// The least and greatest finite y of the curves on `axis`.
std::pair<double, double> yExtent(const ChartData& data, int axis) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const ChartCurve& curve : data.curves)
        if (curve.axis == axis)
            for (const double y : curve.y)
                if (std::isfinite(y)) {
                    low = std::min(low, y);
                    high = std::max(high, y);
                }
    if (!(low <= high))
        return {-1, 1};
    if (low == high)
        return {low - 1, high + 1};
    return {low, high};
}

} // namespace

LoopChartView::LoopChartView(QWidget* parent)
    : QWidget(parent) {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Square and close to the view's edges: on a small screen the pages' charts are short, and
    // Qt's rounded inset and wide margins would take a third of a short chart's height.
    chart->layout()->setContentsMargins(4, 4, 4, 4);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(10, 4, 10, 4));
    m_view = new ChartCanvas(chart, [this](QPointF position) { ShowValueAt(position); });
    m_margins = chart->margins();
    connect(chart, &QChart::geometryChanged, this, &LoopChartView::FitLegend);
    connect(chart, &QChart::plotAreaChanged, this, &LoopChartView::LabelLogAxis);
    connect(chart, &QChart::plotAreaChanged, this, &LoopChartView::FitTicks);
    m_view->setObjectName(QStringLiteral("chartCanvas"));
    m_snapDot = new QGraphicsEllipseItem(-kSnapDotRadius, -kSnapDotRadius, 2 * kSnapDotRadius,
                                         2 * kSnapDotRadius, chart);
    m_snapDot->setPen(QPen(Qt::black, 1.5));
    m_snapDot->setBrush(Qt::NoBrush);
    m_snapDot->setZValue(1000);
    m_snapDot->hide();
    // Small enough for two charts above each other on a 720-pixel screen.
    m_view->setMinimumSize(360, 200);

    m_readout = new QLabel(this);
    m_readout->setObjectName(QStringLiteral("chartReadout"));
    m_readout->setMinimumWidth(200);
    auto* whole = new QPushButton(tr("Whole chart"), this);
    whole->setObjectName(QStringLiteral("chartWhole"));
    whole->setToolTip(tr("Back to the whole chart after zooming. Drag a rectangle to zoom in; "
                         "the right button steps back."));
    connect(whole, &QPushButton::clicked, this, [this] { m_view->chart()->zoomReset(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_readout, 1);
    buttons->addWidget(whole);
    const struct {
        const char* caption;
        const char* name;
        ChartFormat format;
    } kExports[] = {{"PNG...", "chartPng", ChartFormat::Png},
                    {"SVG...", "chartSvg", ChartFormat::Svg},
                    {"CSV...", "chartCsv", ChartFormat::Csv}};
    for (const auto& e : kExports) {
        auto* button = new QPushButton(tr(e.caption), this);
        button->setObjectName(QString::fromLatin1(e.name));
        const ChartFormat format = e.format;
        connect(button, &QPushButton::clicked, this, [this, format] { AskAndExport(format); });
        buttons->addWidget(button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
}

QChart* LoopChartView::chart() const {
    return m_view->chart();
}

void LoopChartView::ShowEmpty(const QString& reason) {
    SetChart({});
    chart()->setTitle(reason);
}

void LoopChartView::SetMinimumChartHeight(int height) {
    m_view->setMinimumHeight(height);
}

void LoopChartView::SetChart(ChartData data) {
    m_data = std::move(data);
    m_csvWriter = nullptr;
    QChart* c = chart();
    c->zoomReset();
    c->removeAllSeries();
    // Removing an axis hands it back to the caller; the series go with removeAllSeries.
    for (QAbstractAxis* axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    m_leftProbe = m_rightProbe = nullptr;
    m_snapDot->hide();
    m_logAxis = nullptr;
    LabelLogAxis();
    m_xScale = 1;
    m_yScale[0] = m_yScale[1] = 1;
    c->setTitle(QString::fromStdString(m_data.title));
    // A lone curve needs no legend, but its marks, if any, do.
    const bool marksInLegend = m_data.curves.size() == 1 && !m_data.verticals.empty();
    c->legend()->setVisible(m_data.curves.size() > 1 || marksInLegend);
    if (m_data.curves.empty()) {
        FitLegend();
        return;
    }

    QAbstractAxis* xAxis = nullptr;
    if (m_data.logX) {
        auto* log = new QLogValueAxis;
        log->setBase(10);
        log->setLabelFormat(QStringLiteral("%g"));
        log->setMinorTickCount(8);
        log->setRange(m_data.xMin, m_data.xMax);
        // Qt writes its own labels as "1e+06"; they keep their room, unseen, and charts/'s
        // ("1M") are drawn in their place.
        log->setLabelsBrush(QBrush(Qt::transparent));
        connect(log, &QLogValueAxis::rangeChanged, this, &LoopChartView::LabelLogAxis);
        m_logAxis = log;
        xAxis = log;
    } else {
        const AxisScale scale = scaleOf(m_data.xMin, m_data.xMax, m_data.xColumn);
        m_xScale = scale.factor;
        QString title = titleOf(m_data.xTitle, m_data.xColumn, scale);
        // Times read in one unit on every time chart of the design.
        if (const auto time = charts::TimeAxisUnit(m_data.xColumn, m_data.timeReferenceS,
                                                   m_data.xMin, m_data.xMax)) {
            m_xScale = time->factor;
            title = QString::fromStdString(charts::TimeTitle(m_data.xTitle, *time));
        }
        auto* linear = new QValueAxis;
        linear->setRange(m_data.xMin * m_xScale, m_data.xMax * m_xScale);
        linear->applyNiceNumbers();
        tickAsCharts(linear, m_data.xColumn);
        linear->setLabelFormat(QStringLiteral("%g"));
        linear->setTitleText(title);
        xAxis = linear;
    }
    if (m_data.logX)
        xAxis->setTitleText(QString::fromStdString(m_data.xTitle));
    gridAsCharts(xAxis);
    c->addAxis(xAxis, Qt::AlignBottom);

    QValueAxis* yAxes[2] = {nullptr, nullptr};
    for (int axis = 0; axis < 2; ++axis) {
        if (m_data.yTitle[axis].empty())
            continue;
        auto* y = new QValueAxis;
        const auto [low, high] = yExtent(m_data, axis);
        const double first = m_data.yMin[axis].value_or(low);
        const double last = m_data.yMax[axis].value_or(high);
        const AxisScale scale = scaleOf(first, last, m_data.yColumn[axis]);
        m_yScale[axis] = scale.factor;
        y->setRange(first * scale.factor, last * scale.factor);
        y->setTitleText(titleOf(m_data.yTitle[axis], m_data.yColumn[axis], scale));
        if (axis == 1 && yAxes[0] && m_data.kind == charts::ChartKind::LockSimulation &&
            m_data.yMin[0] && m_data.yMax[0] && m_data.yMin[1] && m_data.yMax[1] &&
            *m_data.yMax[0] > *m_data.yMin[0] && *m_data.yMax[1] > *m_data.yMin[1]) {
            // The voltage axis is the error axis read through the VCO's tuning line, so that
            // the two curves lie on one another where the VCO follows its control voltage: it
            // keeps that line over the error axis's round span, with round steps of its own
            // (and no grid, which would not meet the error axis's).
            const double slope =
                (*m_data.yMax[1] - *m_data.yMin[1]) / (*m_data.yMax[0] - *m_data.yMin[0]);
            const auto volts = [&](double shownError) {
                return (*m_data.yMin[1] + slope * (shownError / m_yScale[0] - *m_data.yMin[0])) *
                       m_yScale[1];
            };
            y->setRange(volts(yAxes[0]->min()), volts(yAxes[0]->max()));
            tickAsCharts(y, m_data.yColumn[axis]);
            y->setGridLineVisible(false);
            y->setMinorGridLineVisible(false);
        } else {
            // A span the chart gives is shown as given, as on the report's pictures (its ticks
            // fall at whole steps inside it); one taken from the values is widened to round
            // ends.
            if (!(m_data.yMin[axis] && m_data.yMax[axis]))
                y->applyNiceNumbers();
            tickAsCharts(y, m_data.yColumn[axis]);
            // Phase noise reads in tens of decibels: a minor line between its 20 dB ones.
            if (charts::TickUnitOf(m_data.yColumn[axis]) == charts::TickUnit::NoiseDensity)
                y->setMinorTickCount(1);
            // Only the left axis draws a grid, which the right axis's ticks would not meet.
            if (axis == 1)
                y->setGridLineVisible(false);
        }
        gridAsCharts(y);
        y->setLabelFormat(QStringLiteral("%g"));
        c->addAxis(y, axis == 0 ? Qt::AlignLeft : Qt::AlignRight);
        yAxes[axis] = y;
    }

    const auto attach = [&](QLineSeries* series, int axis) {
        c->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxes[axis] ? yAxes[axis] : yAxes[0]);
    };
    // The simulation's curves are drawn last, over the models beside them.
    std::vector<const ChartCurve*> order;
    for (const ChartCurve& curve : m_data.curves)
        order.push_back(&curve);
    std::stable_partition(order.begin(), order.end(), [](const ChartCurve* curve) {
        return curve->source != CurveSource::Simulated;
    });
    std::vector<std::pair<QLineSeries*, QList<QPointF>>> filled;
    for (const ChartCurve* drawn : order) {
        const ChartCurve& curve = *drawn;
        const double yScale = m_yScale[yAxes[curve.axis] ? curve.axis : 0];
        auto* series = new QLineSeries;
        series->setName(QString::fromStdString(curve.name));
        series->setPen(ChartPen(charts::CurveStyle(curve, m_data.kind)));
        // Qt's stroker takes hundreds of milliseconds over segments thousands of times taller
        // than the pane (the lock chart's first swings reach the whole jump); values are held
        // within 50 spans of the first view, far beyond what zooming out shows.
        const QValueAxis* y = yAxes[curve.axis] ? yAxes[curve.axis] : yAxes[0];
        const double reach = kHeldSpans * (y->max() - y->min());
        const double low = y->min() - reach, high = y->max() + reach;
        QList<QPointF> points;
        points.reserve(qsizetype(curve.x.size()));
        for (std::size_t i = 0; i < curve.x.size(); ++i)
            if (std::isfinite(curve.x[i]) && std::isfinite(curve.y[i]) &&
                (!m_data.logX || curve.x[i] > 0))
                points.append({curve.x[i] * m_xScale, std::clamp(curve.y[i] * yScale, low, high)});
        // Points go in once every series is attached: each attachment lays out the series
        // already there again.
        attach(series, curve.axis);
        filled.emplace_back(series, std::move(points));
        (curve.axis == 1 ? m_rightProbe : m_leftProbe) = series;
    }

    // The marks reach past the span on view, so that they stay lines when zoomed out, but
    // not so far that Qt's stroker gives up their dots: a dashed line wider than a pixel of
    // more than some ten thousand dots is drawn solid.
    const double yLow = yAxes[0]->min(), yHigh = yAxes[0]->max();
    const double yReach = kMarkReachSpans * (yHigh - yLow);
    const double xMin = m_data.xMin * m_xScale, xMax = m_data.xMax * m_xScale;
    const double xSpan = xMax - xMin;
    const QPointF xEnds =
        m_data.logX ? QPointF(xMin / 1e3, xMax * 1e3)
                    : QPointF(xMin - kMarkReachSpans * xSpan, xMax + kMarkReachSpans * xSpan);
    const auto addMark = [&](const ChartMark& mark, bool vertical) {
        if (!std::isfinite(mark.at) || (vertical && m_data.logX && mark.at <= 0))
            return;
        auto* series = new QLineSeries;
        series->setName(QString::fromStdString(mark.name));
        series->setPen(ChartPen(charts::MarkStyle(mark.source)));
        if (vertical) {
            const double at = mark.at * m_xScale;
            series->replace({{at, yLow - yReach}, {at, yHigh + yReach}});
        } else {
            const double at = mark.at * m_yScale[0];
            series->replace({{xEnds.x(), at}, {xEnds.y(), at}});
        }
        attach(series, 0);
        for (QLegendMarker* marker : c->legend()->markers(series))
            marker->setVisible(marksInLegend && vertical);
    };
    for (const ChartMark& mark : m_data.verticals)
        addMark(mark, true);
    for (const ChartMark& mark : m_data.horizontals)
        addMark(mark, false);
    for (auto& [series, points] : filled)
        series->replace(points);
    FitLegend();
    LabelLogAxis();
}

void LoopChartView::FitTicks() const {
    // A short chart (the Noise page's jitter sweep on a small screen) takes fewer ticks than
    // charts/ gives a page, whose labels would not fit between them.
    const QRectF area = chart()->plotArea();
    for (QAbstractAxis* axis : chart()->axes()) {
        auto* values = qobject_cast<QValueAxis*>(axis);
        if (!values || values->tickType() != QValueAxis::TicksDynamic)
            continue;
        const bool vertical = values->orientation() == Qt::Vertical;
        const double room = vertical ? area.height() : area.width();
        const double spacing = vertical ? kLeastTickSpacingY : kLeastTickSpacingX;
        const int steps = std::clamp(int(room / spacing), 1, charts::kMostTickSteps);
        tickAsCharts(values, values->property(kColumnProperty).toString().toStdString(), steps);
    }
}

void LoopChartView::LabelLogAxis() {
    for (QGraphicsSimpleTextItem* label : m_logLabels)
        delete label;
    m_logLabels.clear();
    if (!m_logAxis)
        return;
    const QRectF area = chart()->plotArea();
    const double low = std::log10(m_logAxis->min()), high = std::log10(m_logAxis->max());
    if (!(high > low) || area.isEmpty())
        return;
    // In the colour the value axes' labels take from the chart's theme.
    const QList<QAbstractAxis*> values = chart()->axes(Qt::Vertical);
    const QBrush brush = values.isEmpty() ? QBrush(Qt::black) : values.first()->labelsBrush();
    for (const charts::AxisTick& tick : charts::LogAxisTicks(m_logAxis->min(), m_logAxis->max())) {
        if (tick.label.empty())
            continue;
        auto* label = new QGraphicsSimpleTextItem(QString::fromStdString(tick.label), chart());
        label->setFont(m_logAxis->labelsFont());
        label->setBrush(brush);
        const double at =
            area.left() + (std::log10(tick.value) - low) / (high - low) * area.width();
        label->setPos(at - label->boundingRect().width() / 2, area.bottom() + kLabelGap);
        m_logLabels.push_back(label);
    }
}

QStringList LoopChartView::xAxisLabels() const {
    QStringList labels;
    for (const QGraphicsSimpleTextItem* label : m_logLabels)
        labels << label->text();
    return labels;
}

void LoopChartView::FitLegend() {
    QChart* c = chart();
    QLegend* legend = c->legend();
    if (m_fittingLegend)
        return;
    m_fittingLegend = true;
    // Qt's legend keeps to one row below the chart and cuts the names short where they do not
    // fit; laid out apart from the chart it wraps them. It stays in its row where that holds
    // every name whole, and else takes as many rows as its names need below the axis.
    if (!legend->isAttachedToChart()) {
        legend->attachToChart();
        legend->setAlignment(Qt::AlignBottom);
        c->setMargins(m_margins);
    }
    const QRectF area = c->rect();
    const qreal room = area.width() - m_margins.left() - m_margins.right();
    if (legend->isVisible() && room > 0) {
        legend->detachFromChart();
        legend->setAlignment(Qt::AlignTop);
        legend->setBackgroundVisible(false);
        const qreal left = area.left() + m_margins.left();
        legend->setGeometry(QRectF(left, area.top(), room, area.height()));
        const auto [rows, rowHeight] = markersBox(legend);
        if (rows.isEmpty() || rows.height() < 1.5 * rowHeight) {
            legend->attachToChart();
            legend->setAlignment(Qt::AlignBottom);
        } else {
            const qreal height = rows.height() + 4;
            c->setMargins(m_margins + QMargins(0, 0, 0, int(std::ceil(height))));
            // Centred: Qt wraps a row where it would pass the geometry's right edge, which
            // stays where it was measured, so the rows stay as they were.
            const qreal shift = std::max<qreal>(0, (room - rows.width()) / 2 - rows.left());
            legend->setGeometry(QRectF(left + shift, area.bottom() - m_margins.bottom() - height,
                                       room - shift, height));
        }
    }
    m_fittingLegend = false;
}

void LoopChartView::ShowValueAt(QPointF position) {
    if (!m_leftProbe && !m_rightProbe) {
        m_readout->clear();
        return;
    }
    const QPointF scene = m_view->mapToScene(position.toPoint());
    const QPointF inChart = chart()->mapFromScene(scene);
    if (!chart()->plotArea().contains(inChart)) {
        m_readout->clear();
        m_snapDot->hide();
        return;
    }
    // The cursor's height and each value axis's span on view, in the data's units.
    std::array<double, 2> cursorY{}, span{};
    QLineSeries* first = m_leftProbe ? m_leftProbe : m_rightProbe;
    for (int axis = 0; axis < 2; ++axis) {
        QLineSeries* probe = axis == 0 ? m_leftProbe : m_rightProbe;
        const int shown = probe ? axis : 0;
        probe = probe ? probe : first;
        const QPointF low = chart()->mapToValue(chart()->plotArea().bottomLeft(), probe);
        const QPointF high = chart()->mapToValue(chart()->plotArea().topLeft(), probe);
        cursorY[std::size_t(axis)] = chart()->mapToValue(inChart, probe).y() / m_yScale[shown];
        span[std::size_t(axis)] = (high.y() - low.y()) / m_yScale[shown];
    }
    const double x = chart()->mapToValue(inChart, first).x() / m_xScale;
    const auto reading = charts::NearestCurve(m_data, x, cursorY, span);
    if (!reading) {
        m_readout->clear();
        m_snapDot->hide();
        return;
    }
    const ChartCurve& curve = m_data.curves[reading->curve];
    const int axis = curve.axis == 1 && m_rightProbe ? 1 : 0;
    // A dot on the curve where it is read, as an instrument's marker sits on its trace.
    const QPointF onCurve = chart()->mapToPosition(
        QPointF(reading->x * m_xScale, reading->y * m_yScale[axis]),
        axis == 1 ? m_rightProbe : (m_leftProbe ? m_leftProbe : m_rightProbe));
    m_snapDot->setPos(onCurve);
    m_snapDot->show();
    const QString unit = unitOf(m_data.yColumn[std::size_t(axis)]);
    // An axis shown with a prefix reads best with one.
    const QString value =
        m_yScale[axis] != 1 ? QuantityText(reading->y, unit) : FixedText(reading->y, unit, 2);
    m_readout->setText(tr("%1: %2 at %3")
                           .arg(QString::fromStdString(curve.name), value,
                                readingText(reading->x, m_data.xColumn)));
}

QString LoopChartView::readout() const {
    return m_readout->text();
}

std::optional<QPointF> LoopChartView::readoutDot() const {
    if (!m_snapDot->isVisible())
        return std::nullopt;
    return m_snapDot->pos();
}

bool LoopChartView::ExportTo(const QString& path, ChartFormat format, QString& error) const {
    // Each form is made in memory, then written whole: a failed write leaves the old file.
    if (format == ChartFormat::Csv) {
        const std::string csv = m_csvWriter ? m_csvWriter() : charts::ChartCsv(m_data);
        return document::WriteWholeFile(path, QByteArray::fromStdString(csv), error);
    }
    const QSize size = m_view->size();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (format == ChartFormat::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QString::fromStdString(m_data.title));
        QPainter painter;
        if (!painter.begin(&svg)) {
            error = tr("The SVG file can't be written.");
            return false;
        }
        m_view->render(&painter);
        if (!painter.end()) {
            error = tr("The SVG file can't be written.");
            return false;
        }
        return document::WriteWholeFile(path, bytes, error);
    }
    QImage image(size * kExportScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kExportScale);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        m_view->render(&painter);
    }
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        error = tr("The PNG file can't be written.");
        return false;
    }
    return document::WriteWholeFile(path, bytes, error);
}

void LoopChartView::AskAndExport(ChartFormat format) {
    static const char* const kFilters[] = {"PNG pictures (*.png)", "SVG drawings (*.svg)",
                                           "CSV samples (*.csv)"};
    static const char* const kSuffixes[] = {".png", ".svg", ".csv"};
    const auto index = std::size_t(format);
    QString path = QFileDialog::getSaveFileName(
        this, tr("Export chart"),
        QDir(settings::StartFolder())
            .filePath(QString::fromStdString(m_data.id) + kSuffixes[index]),
        tr(kFilters[index]));
    if (path.isEmpty())
        return;
    QString error;
    if (ExportTo(path, format, error)) {
        settings::RememberFolder(path);
    } else {
        QMessageBox box(QMessageBox::Warning, ApplicationTitle(),
                        tr("The chart can't be exported: %1").arg(error), QMessageBox::Ok, this);
        box.exec();
    }
}

} // namespace marrowick
