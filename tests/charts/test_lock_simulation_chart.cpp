// The lock simulation's chart from a hand-made run: its curves, the simulation's own samples
// beside the linear models (turned over for the jump back), the three lock times and the band
// marked, the span the lock times call for, an error axis around the jump that a wild excursion
// cannot squash, and a voltage axis that reads the error axis through the VCO's tuning line; and
// a fast loop's real run, whose counted and instantaneous curves agree with a fine fixed step.
#include "analysis/design_analysis.h"
#include "charts/chart_style.h"
#include "charts/lock_simulation_chart.h"
#include "design/calculate.h"
#include "tests/support/design_fixture.h"
#include "tests/support/fixed_step_loop.h"
#include "tests/support/numeric_compare.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

using namespace marrowick;
using namespace marrowick::analysis;
using namespace marrowick::charts;

namespace {

constexpr double kTau = 20e-6;  // the hand-made run's settling, s
constexpr double kEnd = 400e-6; // its length, s
constexpr double kV0 = 0.5;     // its control voltage at Freq_start, V

struct Analysed {
    LoopDesign design;
    DesignAnalysis analysis;
};

const Analysed& defaultDesign() {
    static const Analysed analysed = [] {
        Analysed a;
        const CalculateOutcome outcome = Calculate(testing::DefaultRequest(), a.design);
        Q_ASSERT(!outcome.problem);
        a.analysis = AnalyseDesign(a.design, false, true, {});
        return a;
    }();
    return analysed;
}

/// An error settling as e^(-t/tau) from the jump's start, sampled each microsecond, with the
/// control voltage the VCO's tuning line gives it; `spikeHz` added at 100 us.
LockSimulation handMade(bool reverse, bool locked, double spikeHz) {
    const Analysed& a = defaultDesign();
    const SimulationLoop loop = SimulationLoopOf(a.design, a.analysis.fitted);
    const double from = reverse ? loop.stopHz : loop.startHz;
    const double to = reverse ? loop.startHz : loop.stopHz;
    LockSimulation run;
    run.v0V = kV0;
    for (int i = 0; i <= 400; ++i) {
        const double t = i * 1e-6;
        const double error = (from - to) * std::exp(-t / kTau) + (i == 100 ? spikeHz : 0);
        run.timeS.push_back(t);
        run.frequencyErrorHz.push_back(error);
        run.controlV.push_back(kV0 + (error + to - loop.startHz) / loop.vcoGainHzPerV);
    }
    run.periods = 400;
    run.locked = locked;
    if (locked) // where |error| falls to the tolerance
        run.lockTimeS = kTau * std::log(std::fabs(from - to) / a.design.FreqTolerance);
    return run;
}

const ChartCurve* curveNamed(const ChartData& chart, const std::string& name) {
    for (const ChartCurve& curve : chart.curves)
        if (curve.name == name)
            return &curve;
    return nullptr;
}

std::optional<double> markAt(const std::vector<ChartMark>& marks, const std::string& name,
                             CurveSource source) {
    for (const ChartMark& mark : marks)
        if (mark.name == name && mark.source == source)
            return mark.at;
    return std::nullopt;
}

/// The highest y of `curve` at x up to `until`.
double peakOf(const ChartCurve& curve, double until) {
    double peak = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < curve.x.size(); ++i)
        if (curve.x[i] <= until)
            peak = std::max(peak, curve.y[i]);
    return peak;
}

int colourDistance(Rgb a, Rgb b) {
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

class LockSimulationChartTest : public QObject {
    Q_OBJECT

private slots:
    void fastLoopShowsWhatACounterShows_data() {
        QTest::addColumn<QString>("filterOrder");
        QTest::addColumn<QString>("bandwidthKhz");
        QTest::newRow("second order") << QString::fromLatin1(kSecondOrderFilter.data()) << "100";
        QTest::newRow("third order: the VCO's peak between the events")
            << QString::fromLatin1(kThirdOrderFilter.data()) << "100";
    }
    void fastLoopShowsWhatACounterShows() {
        // The default loop with its bandwidth at a tenth of the detector's 1 MHz: its VCO swings
        // far within each period, behind C3 between the events.
        QFETCH(QString, filterOrder);
        QFETCH(QString, bandwidthKhz);
        const std::string order = filterOrder.toStdString();
        CalculateRequest request =
            testing::DefaultRequest(DesignMode::FromBandwidth, order.c_str());
        request.bandwidth = bandwidthKhz.toStdString();
        LoopDesign design;
        QVERIFY(!Calculate(request, design).problem);
        const DesignAnalysis analysis = AnalyseDesign(design, order == kThirdOrderFilter, true, {});
        const SimulationLoop loop = SimulationLoopOf(design, analysis.fitted);
        const LockSimulation run = SimulateLock(loop, {});
        QVERIFY(run.locked);
        const ChartData chart = LockSimulationChart(run, design, order, analysis);
        const ChartCurve* counted = curveNamed(chart, "frequency error, counted a divider period");
        const ChartCurve* instant = curveNamed(chart, "frequency error, simulated");
        QVERIFY(counted && instant);
        QCOMPARE(counted->source, CurveSource::Counted);
        QCOMPARE(counted->axis, 0);

        // A step curve: each divider period's count held from its start to its end.
        QCOMPARE(counted->x.size(), 2 * run.countedTimeS.size());
        for (std::size_t i = 0; i < run.countedTimeS.size(); ++i) {
            QCOMPARE(counted->x[2 * i + 1], run.countedTimeS[i]);
            QCOMPARE(counted->y[2 * i], run.countedErrorHz[i]);
            QCOMPARE(counted->y[2 * i + 1], run.countedErrorHz[i]);
            QVERIFY(counted->x[2 * i] < counted->x[2 * i + 1]);
        }

        // The same loop at 0.02 ns steps, over the edges past the counted peak.
        const auto top = std::max_element(run.countedErrorHz.begin(), run.countedErrorHz.end());
        const int edges = int(top - run.countedErrorHz.begin()) + 10;
        QVERIFY(std::size_t(edges) <= run.countedTimeS.size());
        double peakHz = 0;
        const std::vector<double> reference =
            testing::FixedStepDividerEdges(loop, 0.02e-9, edges, &peakHz);
        const double divide = loop.stopHz / loop.referenceHz;
        double countedPeak = -std::numeric_limits<double>::infinity();
        for (std::size_t k = 0; k < reference.size(); ++k)
            countedPeak =
                std::max(countedPeak,
                         divide / (reference[k] - (k > 0 ? reference[k - 1] : 0.0)) - loop.stopHz);
        const double jump = loop.stopHz - loop.startHz;
        QVERIFY2(countedPeak > 0.05 * jump, qPrintable(QString::number(countedPeak)));
        const double until = reference.back();
        MARROWICK_COMPARE_CLOSE(peakOf(*counted, until), countedPeak, 0.01);
        // The instantaneous peak lies between the events, above anything a counter averages.
        const double instantPeak = peakHz - loop.stopHz;
        QVERIFY(instantPeak > countedPeak);
        MARROWICK_COMPARE_CLOSE(peakOf(*instant, until), instantPeak, 0.01);

        // The CSV keeps both curves, row for row.
        const std::string csv = ChartCsv(chart);
        for (const ChartCurve* curve : {counted, instant}) {
            const std::string start = "\n\"" + curve->name + "\",";
            std::size_t rows = 0;
            for (auto at = csv.find(start); at != std::string::npos; at = csv.find(start, at + 1))
                ++rows;
            QCOMPARE(rows, curve->x.size());
        }

        // Every curve on the chart is drawn in a colour of its own.
        for (const ChartCurve& a : chart.curves)
            for (const ChartCurve& b : chart.curves)
                QVERIFY2(&a == &b || colourDistance(CurveStyle(a, chart.kind).colour,
                                                    CurveStyle(b, chart.kind).colour) > 90,
                         qPrintable(QString::fromStdString(a.name + " / " + b.name)));
    }

    void phaseErrorChartOfARun_data() {
        QTest::addColumn<bool>("locked");
        QTest::newRow("locked: its span and lock time") << true;
        QTest::newRow("never locked: the whole run, no mark") << false;
    }
    void phaseErrorChartOfARun() {
        // Edges a quarter period ahead, half a period behind and on time: 90, -180 and 0
        // degrees, over the same span as the run's frequency chart.
        QFETCH(bool, locked);
        const Analysed& a = defaultDesign();
        LockSimulation run = handMade(false, locked, 0);
        run.edgeTimeS = {10e-6, 20e-6, 390e-6};
        run.phaseErrorCycles = {0.25, -0.5, 0};
        const ChartData chart = LockPhaseErrorChart(run, a.analysis);
        QCOMPARE(chart.kind, ChartKind::LockSimulation);
        QCOMPARE(chart.id, std::string("lock-sim-phase"));
        QVERIFY(chart.yTitle[0].find("degrees of the reference period") != std::string::npos);
        QVERIFY(chart.yColumn[1].empty());
        QCOMPARE(chart.curves.size(), std::size_t(1));
        QCOMPARE(chart.curves[0].source, CurveSource::Simulated);
        QCOMPARE(chart.curves[0].x, run.edgeTimeS);
        QCOMPARE(chart.curves[0].y, (std::vector<double>{90, -180, 0}));
        QCOMPARE(chart.xMax,
                 LockSimulationChart(run, a.design, "2nd-Order Filter", a.analysis).xMax);
        QCOMPARE(markAt(chart.verticals, "lock time, simulated", CurveSource::Simulated),
                 locked ? run.lockTimeS : std::nullopt);
        // The CSV keeps every edge, in degrees, and the mark.
        const std::string csv = ChartCsv(chart);
        QCOMPARE(csv.substr(0, csv.find('\n')), std::string("curve,time_s,phase_error_deg"));
        QVERIFY(csv.find("\"phase error, simulated\"," + CsvNumber(20e-6) + ",-180\n") !=
                std::string::npos);
        QCOMPARE(std::count(csv.begin(), csv.end(), '\n'), std::ptrdiff_t(locked ? 5 : 4));
    }

    void chartOfARun_data() {
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<double>("spikeHz");
        QTest::newRow("locked: half as long again as its lock time") << false << true << 0.0;
        QTest::newRow("never locked: the whole run") << false << false << 0.0;
        QTest::newRow("the jump back: the linear models turned over") << true << true << 0.0;
        QTest::newRow("an excursion of three jumps, clipped") << false << true << 3e8;
    }
    void chartOfARun() {
        QFETCH(bool, reverse);
        QFETCH(bool, locked);
        QFETCH(double, spikeHz);
        const Analysed& a = defaultDesign();
        const LockSimulation run = handMade(reverse, locked, spikeHz);
        const ChartData chart = LockSimulationChart(run, a.design, "2nd-Order Filter", a.analysis);

        QCOMPARE(chart.kind, ChartKind::LockSimulation);
        QCOMPARE(chart.id, std::string("lock-sim"));
        QCOMPARE(chart.title, std::string("Lock simulation"));
        QCOMPARE(chart.xColumn, std::string("time_s"));
        QCOMPARE(chart.yColumn[0], std::string("frequency_error_hz"));
        QCOMPARE(chart.yColumn[1], std::string("control_v"));
        QVERIFY(!chart.logX);
        QCOMPARE(ChartCsv(chart).substr(0, ChartCsv(chart).find('\n')),
                 std::string("curve,time_s,frequency_error_hz,control_v"));

        // The run's own samples, the error on the left axis and the voltage on the right.
        const ChartCurve* error = curveNamed(chart, "frequency error, simulated");
        const ChartCurve* voltage = curveNamed(chart, "control voltage, simulated");
        QVERIFY(error && voltage);
        QCOMPARE(error->source, CurveSource::Simulated);
        QCOMPARE(error->axis, 0);
        QCOMPARE(error->x, run.timeS);
        QCOMPARE(error->y, run.frequencyErrorHz);
        QCOMPARE(voltage->source, CurveSource::Simulated);
        QCOMPARE(voltage->axis, 1);
        QCOMPARE(voltage->y, run.controlV);

        // The span: the run, or half as much again as the slowest lock time once it locked.
        const double formulaLock = a.analysis.formula.lockTimeS;
        const double linearLock = a.analysis.report.fitted.lockTimeS.value();
        double span = kEnd;
        if (locked)
            span = std::min(kEnd, 1.5 * std::max({*run.lockTimeS, formulaLock, linearLock}));
        QCOMPARE(chart.xMin, 0.0);
        MARROWICK_COMPARE_CLOSE(chart.xMax, span, 1e-12);
        QVERIFY(!locked || chart.xMax < kEnd); // the locked rows end before the run does

        // The linear models over that span, from the jump's start: -FreqStep forward, +FreqStep
        // back, and within the tolerance by their own lock times.
        const double start = run.frequencyErrorHz.front();
        const ChartCurve* linear = curveNamed(chart, "frequency error, fitted parts (linear)");
        const ChartCurve* formula = curveNamed(chart, "frequency error, window's formula");
        QVERIFY(linear && formula);
        QCOMPARE(linear->source, CurveSource::Fitted);
        QCOMPARE(formula->source, CurveSource::Formula);
        QCOMPARE(linear->axis, 0);
        QCOMPARE(linear->x.front(), 0.0);
        MARROWICK_COMPARE_CLOSE(linear->x.back(), span, 1e-12);
        MARROWICK_COMPARE_CLOSE(linear->y.front(), start, 1e-9);
        QVERIFY(formula->y.front() * start > 0); // the window's curve turned over with it
        QVERIFY(formula->x.back() <= span * (1 + 1e-9) && formula->x.back() > 0.9 * span);
        const double tolerance = a.design.FreqTolerance;
        for (std::size_t i = 0; i < linear->x.size(); ++i)
            if (linear->x[i] > linearLock * 1.001)
                QVERIFY2(std::fabs(linear->y[i]) <= tolerance,
                         qPrintable(QString::number(linear->x[i])));

        // The marks: the simulated lock time only where it locked.
        QCOMPARE(markAt(chart.verticals, "lock time, simulated", CurveSource::Simulated),
                 run.lockTimeS);
        QCOMPARE(markAt(chart.verticals, "lock time, fitted parts (linear)", CurveSource::Fitted),
                 std::optional(linearLock));
        QCOMPARE(markAt(chart.verticals, "lock time, window's formula", CurveSource::Formula),
                 std::optional(formulaLock));
        QCOMPARE(chart.verticals.size(), std::size_t(locked ? 3 : 2));
        QCOMPARE(markAt(chart.horizontals, "tolerance, +", CurveSource::Formula),
                 std::optional(tolerance));
        QCOMPARE(markAt(chart.horizontals, "tolerance, -", CurveSource::Formula),
                 std::optional(-tolerance));

        // The error axis holds the jump and ten tolerances each side; the excursion is cut at
        // half a jump past it.
        QVERIFY(chart.yMin[0] && chart.yMax[0]);
        const double jump = std::fabs(start);
        QVERIFY(*chart.yMin[0] <= std::min(start, 0.0) - 10 * tolerance);
        QVERIFY(*chart.yMax[0] >= std::max(start, 0.0) + 10 * tolerance);
        QVERIFY(*chart.yMin[0] >= std::min(start, 0.0) - 0.5 * jump - 10 * tolerance);
        QVERIFY(*chart.yMax[0] <= std::max(start, 0.0) + 0.5 * jump + 10 * tolerance);
        if (spikeHz > 0)
            MARROWICK_COMPARE_CLOSE(*chart.yMax[0], 0.5 * jump + 10 * tolerance, 1e-12);

        // The voltage axis is the error axis in volts: each sample sits as high on one as on
        // the other.
        QVERIFY(chart.yMin[1] && chart.yMax[1]);
        const auto height = [&](double value, int axis) {
            return (value - *chart.yMin[axis]) / (*chart.yMax[axis] - *chart.yMin[axis]);
        };
        for (std::size_t i = 0; i < run.timeS.size(); i += 50)
            QVERIFY2(std::fabs(height(run.controlV[i], 1) - height(run.frequencyErrorHz[i], 0)) <
                         1e-9,
                     qPrintable(QStringLiteral("%1 V against %2 Hz")
                                    .arg(run.controlV[i])
                                    .arg(run.frequencyErrorHz[i])));
    }
};

} // namespace

QTEST_APPLESS_MAIN(LockSimulationChartTest)
#include "test_lock_simulation_chart.moc"
