// One of the Analysis window's charts on Qt Charts: logarithmic frequency axes, a legend, the
// value under the cursor, zoom with the mouse (drag a rectangle; the right button steps back;
// "Whole chart" returns) and export as PNG, SVG or CSV.
#pragma once

#include "analysis/loop_charts.h"

#include <QString>
#include <QWidget>

class QChart;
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
    void SetChart(analysis::ChartData data);
    /// Shows an empty chart that says why there is nothing to draw.
    void ShowEmpty(const QString& reason);
    const analysis::ChartData& data() const { return m_data; }
    QChart* chart() const;

    /// Writes the chart as shown (PNG, SVG) or its samples (CSV) to `path`; on failure, false
    /// with `error` set.
    bool ExportTo(const QString& path, ChartFormat format, QString& error) const;

private:
    void AskAndExport(ChartFormat format);
    void ShowValueAt(QPointF position);

    QChartView* m_view = nullptr;
    QLabel* m_readout = nullptr;
    analysis::ChartData m_data;
    QLineSeries* m_leftProbe = nullptr;  ///< a curve on each value axis, to map the cursor
    QLineSeries* m_rightProbe = nullptr; ///< through
};

} // namespace marrowick
