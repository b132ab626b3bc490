// One design analysed as built: the formulas' figures are the window's, the series and the fitted
// parts reach only the columns they should, the charts hold the figures they mark, and their CSV
// and the histograms are what a hand count gives.
#include "analysis/design_analysis.h"
#include "analysis/histogram.h"
#include "charts/loop_charts.h"
#include "design/box_catalogue.h"
#include "design/calculate.h"
#include "design/format_result.h"
#include "tests/support/design_fixture.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace marrowick;
using namespace marrowick::analysis;
using namespace marrowick::charts;

namespace {

struct Designed {
    LoopDesign design;
    CalculateOutcome outcome;
    bool thirdOrder;
};

Designed designed(const char* filterOrder) {
    Designed d;
    d.outcome = Calculate(testing::DefaultRequest(DesignMode::FromLockTime, filterOrder), d.design);
    d.thirdOrder = std::string_view(filterOrder) == kThirdOrderFilter;
    return d;
}

std::string resultText(const CalculateOutcome& outcome, std::string_view box) {
    for (const BoxText& result : outcome.results)
        if (result.box == box)
            return result.text;
    return {};
}

const ChartCurve* curveNamed(const ChartData& chart, const std::string& name) {
    for (const ChartCurve& curve : chart.curves)
        if (curve.name == name)
            return &curve;
    return nullptr;
}

/// The curve's y at x, linear in log x between the samples around it.
double valueAt(const ChartCurve& curve, double x) {
    const auto above = std::upper_bound(curve.x.begin(), curve.x.end(), x);
    const auto i = std::size_t(above - curve.x.begin());
    const double t = std::log(x / curve.x[i - 1]) / std::log(curve.x[i] / curve.x[i - 1]);
    return curve.y[i - 1] + t * (curve.y[i] - curve.y[i - 1]);
}

class DesignAnalysisTest : public QObject {
    Q_OBJECT

private slots:
    void formulaFiguresAreTheWindows_data() {
        QTest::addColumn<QString>("filterOrder");
        QTest::newRow("second order") << QString::fromUtf8(kSecondOrderFilter.data());
        QTest::newRow("third order") << QString::fromUtf8(kThirdOrderFilter.data());
    }

    void formulaFiguresAreTheWindows() {
        QFETCH(QString, filterOrder);
        const Designed d = designed(qPrintable(filterOrder));
        const DesignAnalysis a = AnalyseDesign(d.design, d.thirdOrder, true, {});
        QCOMPARE(FormatResult(a.formula.phaseMarginDeg, kPatternDegrees),
                 resultText(d.outcome, boxes::kPhaseMargin));
        // Text13 shows the natural frequency in krad/s: the crossover is that over 2 pi.
        QCOMPARE(a.formula.crossoverHz, d.design.NaturalFreq / (2 * kPi));
        QCOMPARE(a.formula.bandwidth3dBHz, d.design.Bandwidth3dB);
        QCOMPARE(a.formula.lockTimeS, d.design.LockTime);
        QCOMPARE(a.parts.size(), std::size_t(d.thirdOrder ? 5 : 3));
    }

    void seriesAndFitReachTheirColumnsOnly() {
        const Designed d = designed("3rd-Order Filter");
        const DesignAnalysis plain = AnalyseDesign(d.design, true, true, {});
        AnalysisInputs inputs;
        inputs.series = ESeries::E24;
        inputs.fit = {{"C1", 2.2e-9}, {"R4", 1e3}};
        const DesignAnalysis a = AnalyseDesign(d.design, true, true, inputs);

        QCOMPARE(a.series.c2, NearestStandardValue(a.exact.c2, ESeries::E24));
        QCOMPARE(a.fitted.c2, a.series.c2);
        QCOMPARE(a.fitted.c1, 2.2e-9);
        QVERIFY(a.parts[0].fittedGiven && !a.parts[1].fittedGiven);
        QCOMPARE(a.unusedFits, std::vector<std::string>{"R4"});
        // The exact parts' figures do not move with the series or the fit; the fitted ones do.
        QCOMPARE(a.report.exact.frequency->phaseMarginDeg,
                 plain.report.exact.frequency->phaseMarginDeg);
        QVERIFY(a.report.fitted.frequency->phaseMarginDeg !=
                plain.report.fitted.frequency->phaseMarginDeg);
        QCOMPARE(plain.report.fitted.frequency->phaseMarginDeg,
                 plain.report.exact.frequency->phaseMarginDeg);
    }

    void lockTimeRatio() {
        LoopFigures figures;
        FormulaFigures formula;
        formula.lockTimeS = 1e-4;
        QVERIFY(!LockTimeRatio(figures, formula)); // does not settle
        figures.settles = true;
        figures.lockTimeS = 2.5e-4;
        QCOMPARE(*LockTimeRatio(figures, formula), 2.5);
        formula.lockTimeS = 0;
        QVERIFY(!LockTimeRatio(figures, formula));
    }

    void openLoopChartCrossesWhereTheFiguresSay() {
        const Designed d = designed("3rd-Order Filter");
        const DesignAnalysis a = AnalyseDesign(d.design, true, true, {});
        const ChartData chart = LoopChart(ChartKind::OpenLoop, d.design, kThirdOrderFilter, a);
        QCOMPARE(chart.id, std::string("open-loop-real"));
        QVERIFY(chart.logX);
        const ChartCurve* gain = curveNamed(chart, "gain, fitted parts");
        const ChartCurve* phase = curveNamed(chart, "phase, fitted parts");
        QVERIFY(gain && phase);
        const auto& f = *a.report.fitted.frequency;
        QVERIFY(std::fabs(valueAt(*gain, f.crossoverHz)) < 0.01);
        QVERIFY(std::fabs(valueAt(*phase, f.crossoverHz) - (f.phaseMarginDeg - 180)) < 0.05);
        // The window's sweep runs back and forth; its curve on the chart runs forward only.
        const ChartCurve* formula = curveNamed(chart, "gain, window's formula");
        QVERIFY(formula && formula->x.size() > 100);
        QVERIFY(std::adjacent_find(formula->x.begin(), formula->x.end(), std::greater_equal<>()) ==
                formula->x.end());
    }

    void lockChartStartsAtTheJumpAndMarksTheLockTimes() {
        const Designed d = designed("2nd-Order Filter");
        const DesignAnalysis a = AnalyseDesign(d.design, false, true, {});
        const ChartData chart = LoopChart(ChartKind::Lock, d.design, kSecondOrderFilter, a);
        const ChartCurve* error = curveNamed(chart, "error, exact parts");
        QVERIFY(error);
        QCOMPARE(error->x.front(), 0.0);
        QCOMPARE(error->y.front(), -d.design.FreqStep);
        QVERIFY(std::fabs(error->y.back()) < d.design.FreqTolerance);
        std::vector<double> marked;
        for (const ChartMark& mark : chart.verticals)
            marked.push_back(mark.at);
        QVERIFY(std::count(marked.begin(), marked.end(), *a.report.exact.lockTimeS * 1e3) > 0);
        QVERIFY(std::count(marked.begin(), marked.end(), d.design.LockTime * 1e3) > 0);
        QCOMPARE(chart.horizontals.size(), std::size_t(2));
        QCOMPARE(chart.horizontals[0].at, d.design.FreqTolerance);
        QCOMPARE(chart.horizontals[1].at, -d.design.FreqTolerance);
        QVERIFY(chart.xMax >= *a.report.exact.lockTimeS * 1e3);
    }

    void chartNames() {
        for (const ChartKind kind : {ChartKind::OpenLoop, ChartKind::ClosedLoop, ChartKind::Lock})
            QCOMPARE(*ChartKindNamed(ChartId(kind)), kind);
        QVERIFY(!ChartKindNamed("lock"));
        QVERIFY(!ChartKindNamed(""));
    }

    void chartCsvByHand() {
        ChartData chart;
        chart.xColumn = "frequency_hz";
        chart.yColumn[0] = "gain_db";
        chart.yColumn[1] = "phase_deg";
        chart.curves.push_back({"gain", CurveSource::Exact, 0, {10, 100}, {20, 0.5}});
        chart.curves.push_back({"phase, \"exact\"", CurveSource::Exact, 1, {10}, {std::nan("")}});
        chart.verticals.push_back({"crossover", CurveSource::Exact, 100});
        chart.horizontals.push_back({"level", CurveSource::Formula, -3});
        QCOMPARE(ChartCsv(chart), std::string("curve,frequency_hz,gain_db,phase_deg\n"
                                              "gain,10,20,\n"
                                              "gain,100,0.5,\n"
                                              "\"phase, \"\"exact\"\"\",10,,\n"
                                              "mark: crossover,100,,\n"
                                              "mark: level,,-3,\n"));
    }

    void histogramCounts_data() {
        QTest::addColumn<std::vector<double>>("values");
        QTest::addColumn<int>("bins");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("width");
        QTest::addColumn<std::vector<std::size_t>>("counts");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("greatest in the last bin")
            << std::vector<double>{1, 2, 3, 4} << 2 << 1.0 << 1.5 << std::vector<std::size_t>{2, 2};
        QTest::newRow("not finite left out") << std::vector<double>{nan, 0, 10, HUGE_VAL, 5} << 4
                                             << 0.0 << 2.5 << std::vector<std::size_t>{1, 0, 1, 1};
        QTest::newRow("all the same, one bin")
            << std::vector<double>{7, 7, 7} << 10 << 7.0 << 0.0 << std::vector<std::size_t>{3};
        QTest::newRow("none") << std::vector<double>{nan} << 5 << 0.0 << 0.0
                              << std::vector<std::size_t>{};
    }

    void histogramCounts() {
        QFETCH(std::vector<double>, values);
        QFETCH(int, bins);
        QFETCH(double, low);
        QFETCH(double, width);
        QFETCH(std::vector<std::size_t>, counts);
        const Histogram h = HistogramOf(values, std::size_t(bins));
        QCOMPARE(h.counts, counts);
        if (!counts.empty()) {
            QCOMPARE(h.low, low);
            QCOMPARE(h.width, width);
        }
    }
};

} // namespace

QTEST_APPLESS_MAIN(DesignAnalysisTest)
#include "test_design_analysis.moc"
