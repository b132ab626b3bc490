// Every chart kind drawn both ways, on screen (the Analysis window's LoopChartView on Qt Charts)
// and as the report's and the tool's picture (render/chart_picture), each curve and mark in the
// pen that charts/'s style table gives its source: the same colour, width and dash on either.
#include "analysis/bandwidth_sweep.h"
#include "analysis/design_analysis.h"
#include "analysis/lock_simulation.h"
#include "analysis/noise_inputs.h"
#include "analysis/phase_noise.h"
#include "app/loop_chart_view.h"
#include "charts/chart_style.h"
#include "charts/histogram_chart.h"
#include "charts/lock_simulation_chart.h"
#include "charts/loop_charts.h"
#include "charts/noise_charts.h"
#include "design/calculate.h"
#include "render/chart_pen.h"
#include "render/chart_picture.h"
#include "tests/support/design_fixture.h"

#include <QChart>
#include <QLineSeries>
#include <QTest>

#include <algorithm>
#include <vector>

namespace marrowick::testing {

namespace {

using charts::ChartData;
using charts::ChartKind;

// The same text goes into the request and into every loop chart, so the charts are asked for the
// order that was designed.
constexpr const char* kFilterOrder = "3rd-Order Filter";

/// The default third-order design, analysed with every chart's source data.
struct Analysed {
    CalculateRequest request = DefaultRequest(DesignMode::FromLockTime, kFilterOrder);
    LoopDesign design;
    analysis::DesignAnalysis analysis;
    analysis::NoiseInputs noiseInputs;
};

// Built on the first call and shared by every data row after it, since the analysis is needed by
// six of the seven kinds and does not change between them.
const Analysed& analysed() {
    static const Analysed a = [] {
        Analysed made;
        // Fills made.design from made.request, so it has to come before the analysis, which reads
        // the design.
        const CalculateOutcome outcome = Calculate(made.request, made.design);
        Q_ASSERT(!outcome.problem);
        made.analysis = analysis::AnalyseDesign(made.design, true, true, {});
        return made;
    }();
    return a;
}

// Builds the chart for one data row. A kind that matches none of the tests falls through to the
// histogram, so a new row needs its own branch above the last return.
ChartData chartOf(const QString& kind) {
    const Analysed& a = analysed();
    if (kind == "open-loop-real")
        return charts::LoopChart(ChartKind::OpenLoop, a.design, kFilterOrder, a.analysis);
    if (kind == "closed-loop-real")
        return charts::LoopChart(ChartKind::ClosedLoop, a.design, kFilterOrder, a.analysis);
    if (kind == "lock-real")
        return charts::LoopChart(ChartKind::Lock, a.design, kFilterOrder, a.analysis);
    if (kind == "phase-noise")
        return charts::PhaseNoiseChart(
            analysis::AnalyseNoise(analysis::NoiseLoopOf(a.design, a.analysis.fitted),
                                   a.noiseInputs),
            a.noiseInputs);
    if (kind == "jitter-sweep")
        return charts::JitterSweepChart(
            analysis::SweepLoopBandwidth(a.design, true, a.request.detectorType, a.noiseInputs),
            a.analysis.formula.bandwidth3dBHz);
    if (kind == "lock-sim")
        return charts::LockSimulationChart(
            analysis::SimulateLock(analysis::SimulationLoopOf(a.design, a.analysis.fitted), {}),
            a.design, kFilterOrder, a.analysis);
    // The histogram needs no design: five fixed values stand in for a run's results.
    return charts::HistogramChart(analysis::HistogramOf({41.5, 42, 42.2, 43, 44.9}, 4), 1,
                                  "Phase margin", "deg", "phase_margin_deg");
}

/// What a drawn line shows of its pen.
struct Seen {
    QString name;
    QColor colour;
    double width = 0;
    Qt::PenStyle style = Qt::SolidLine;
};

// Keeps the parts of a pen that the table decides. Anything else about it, such as its cap or
// join, does not affect the comparison.
Seen seen(const QString& name, const QPen& pen) {
    return {name, pen.color(), pen.widthF(), pen.style()};
}

/// The first of `lines` named `name` not taken yet.
const Seen* take(std::vector<Seen>& lines, std::vector<bool>& taken, const QString& name) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!taken[i] && lines[i].name == name) {
            taken[i] = true;
            return &lines[i];
        }
    return nullptr;
}

void compareToTable(const Seen* line, const charts::LineStyle& style, const char* side) {
    const QPen expected = ChartPen(style);
    // A null line means that side drew nothing of that name; it fails here, with the side as the
    // message, before anything reads through the pointer.
    QVERIFY2(line, side);
    QVERIFY2(line->colour == expected.color(),
             qPrintable(QStringLiteral("%1 %2: %3, the table %4")
                            .arg(QLatin1String(side), line->name, line->colour.name(),
                                 expected.color().name())));
    QCOMPARE(line->width, expected.widthF());
    QCOMPARE(line->style, expected.style());
}

class ChartStylesTest : public QObject {
    Q_OBJECT

private slots:
    void screenAndPictureDrawEachSourceAsTheTable_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"open-loop-real", "closed-loop-real", "lock-real", "phase-noise",
                                 "jitter-sweep", "lock-sim", "histogram"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void screenAndPictureDrawEachSourceAsTheTable() {
        QFETCH(QString, kind);
        const ChartData chart = chartOf(kind);
        QVERIFY(!chart.curves.empty());

        // The view is not shown: the pens are read from its series, not from pixels.
        LoopChartView view;
        view.SetChart(chart);
        std::vector<Seen> onScreen;
        // Series that are not line series are passed over here.
        for (QAbstractSeries* series : view.chart()->series())
            if (auto* line = qobject_cast<QLineSeries*>(series))
                onScreen.push_back(seen(line->name(), line->pen()));
        std::vector<PaintedLine> painted;
        // Draws the picture and records in painted the name and pen of the lines it drew, with a
        // flag on those that are marks.
        DrawChartPicture(chart, kChartPictureSize, &painted);
        std::vector<Seen> onPicture;
        onPicture.reserve(painted.size());
        for (const PaintedLine& line : painted)
            onPicture.push_back(seen(line.name, line.pen));

        // The flags on the screen's lines are kept from the curves to the marks below, so a mark
        // that shares a curve's name is matched with its own line.
        std::vector<bool> screenTaken(onScreen.size()), pictureTaken(onPicture.size());
        for (const charts::ChartCurve& curve : chart.curves) {
            const QString name = QString::fromStdString(curve.name);
            const charts::LineStyle style = charts::CurveStyle(curve, chart.kind);
            const Seen* screen = take(onScreen, screenTaken, name);
            const Seen* picture = take(onPicture, pictureTaken, name);
            compareToTable(screen, style, "on screen");
            compareToTable(picture, style, "on the picture");
            QCOMPARE(screen->colour, picture->colour);
        }
        // The marks the picture drew (those inside its plot), against the table and the screen.
        std::vector<charts::ChartMark> chartMarks = chart.verticals;
        // Both directions go into one list because a painted line does not say which way it runs;
        // a mark is found again by name.
        chartMarks.insert(chartMarks.end(), chart.horizontals.begin(), chart.horizontals.end());
        int marks = 0;
        for (const PaintedLine& line : painted) {
            if (!line.mark)
                continue;
            const auto mark =
                std::find_if(chartMarks.begin(), chartMarks.end(), [&](const charts::ChartMark& m) {
                    return QString::fromStdString(m.name) == line.name;
                });
            QVERIFY2(mark != chartMarks.end(), qPrintable(line.name));
            const Seen picture = seen(line.name, line.pen);
            compareToTable(&picture, charts::MarkStyle(mark->source), "mark on the picture");
            // The screen's line is taken from those the curves left over.
            compareToTable(take(onScreen, screenTaken, line.name), charts::MarkStyle(mark->source),
                           "mark on screen");
            ++marks;
        }
        // A chart without marks must have drawn none, and one with marks at least one. The count
        // need not match: with three marks, two of them outside the plot, marks is 1 and the check
        // passes.
        QVERIFY(chart.verticals.empty() && chart.horizontals.empty() ? marks == 0 : marks > 0);
    }
};

} // namespace

} // namespace marrowick::testing

// QTEST_MAIN supplies main() with a QApplication, which the chart view needs as a widget.
QTEST_MAIN(marrowick::testing::ChartStylesTest)
#include "test_chart_styles.moc"
