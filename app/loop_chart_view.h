// One of the Analysis window's charts on Qt Charts: logarithmic frequency axes, linear ones with
// a unit prefix where plain numbers read badly (µs, MHz), a legend in as many rows as its names
// need, the nearest curve's value under the cursor, zoom with the mouse (drag a rectangle; the
// right button steps back; "Whole chart" returns) and export as PNG, SVG or CSV.
#pragma once

#include "charts/chart_data.h"

#include <QMargins>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QChart;
class QGraphicsEllipseItem;
class QGraphicsSimpleTextItem;
class QLogValueAxis;
class QChartView;
class QLabel;
class QLineSeries;

namespace marrowick {

enum class ChartFormat { Png, Svg, Csv };

class LoopChartView : public QWidget {
    Q_OBJECT

public:
    explicit LoopChartView(QWidget* parent = nullptr);

    /// Shows `data`, at its first span; the zoom starts over.
    void SetChart(charts::ChartData data);
    /// Has the CSV export write `writer()` in place of the chart's samples, until the next
    /// SetChart: a page that keeps the chart's source data may write it in its own columns.
    void SetCsvWriter(std::function<std::string()> writer) { m_csvWriter = std::move(writer); }
    /// The least height the chart itself keeps (a page with two charts stacked lowers it).
    void SetMinimumChartHeight(int height);
    /// Shows an empty chart that says why there is nothing to draw.
    void ShowEmpty(const QString& reason);
    const charts::ChartData& data() const { return m_data; }
    QChart* chart() const;
    /// What the line under the chart reads: the curve nearest the cursor, its value and where.
    QString readout() const;
    /// Where the reading's dot sits on its curve, in the chart's coordinates; none while there
    /// is no reading.
    std::optional<QPointF> readoutDot() const;
    /// The labels of a logarithmic frequency axis as drawn ("1k", "10k"); none on a linear one.
    QStringList xAxisLabels() const;

    /// Writes the chart as shown (PNG, SVG) or its samples (CSV) to `path`; on failure, false
    /// with `error` set.
    bool ExportTo(const QString& path, ChartFormat format, QString& error) const;

private:
    void AskAndExport(ChartFormat format);
    void ShowValueAt(QPointF position);
    /// Gives the legend the rows its names need at the chart's width now.
    void FitLegend();
    /// Draws a logarithmic axis's labels in engineering notation at its decades on view.
    void LabelLogAxis();
    /// Fewer ticks on a value axis too short for charts/'s.
    void FitTicks() const;

    QChartView* m_view = nullptr;
    QLabel* m_readout = nullptr;
    charts::ChartData m_data;
    std::function<std::string()> m_csvWriter;
    QLineSeries* m_leftProbe = nullptr;  ///< a curve on each value axis, to map the cursor
    QLineSeries* m_rightProbe = nullptr; ///< through
    /// The values shown are the data's times these: the axes' prefixes (µs for seconds).
    double m_xScale = 1;
    double m_yScale[2] = {1, 1};
    QMargins m_margins;                        ///< the chart's own, without a legend's rows
    QGraphicsEllipseItem* m_snapDot = nullptr; ///< on the curve read, where there is a reading
    QLogValueAxis* m_logAxis = nullptr;        ///< the frequency axis, where it is logarithmic
    std::vector<QGraphicsSimpleTextItem*> m_logLabels; ///< its labels, drawn over Qt's
    bool m_fittingLegend = false;
};

} // namespace marrowick
