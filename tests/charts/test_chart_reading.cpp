// The chart's reading at the cursor: the nearest curve and its value there, interpolated between
// samples (in log10 x on a logarithmic chart), the two value axes compared by their spans.
#include "charts/chart_reading.h"
#include "charts_tests.h"

#include <QTest>

#include <array>
#include <optional>

namespace marrowick::testing {

namespace {

using charts::ChartCurve;
using charts::ChartData;

/// Two straight lines over 0..10: "low" y = x on the left axis, "high" y = 100 - 2x on the right.
ChartData twoLines() {
    ChartData chart;
    chart.curves.push_back(ChartCurve{"low", charts::CurveSource::Exact, 0, {0, 10}, {0, 10}});
    chart.curves.push_back(
        ChartCurve{"high", charts::CurveSource::Fitted, 1, {0, 5, 10}, {100, 90, 80}});
    return chart;
}

class ChartReadingTest : public QObject {
    Q_OBJECT

private slots:
    void snapsToTheNearestCurve_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("leftY");
        QTest::addColumn<double>("rightY");
        QTest::addColumn<int>("curve");
        QTest::addColumn<double>("value");
        // Left span 10, right span 40: "low" at x=4 is 4, "high" is 92.
        QTest::newRow("on the low line") << 4.0 << 4.5 << 0.0 << 0 << 4.0;
        // 1 off "low" is 0.1 of its span; 2 off "high" is 0.05 of its.
        QTest::newRow("nearer high by spans") << 4.0 << 5.0 << 94.0 << 1 << 92.0;
        QTest::newRow("between samples") << 7.5 << -20.0 << 84.0 << 1 << 85.0;
        QTest::newRow("at the last sample") << 10.0 << 10.0 << 0.0 << 0 << 10.0;
    }

    void snapsToTheNearestCurve() {
        QFETCH(double, x);
        QFETCH(double, leftY);
        QFETCH(double, rightY);
        QFETCH(int, curve);
        QFETCH(double, value);
        const auto reading = charts::NearestCurve(twoLines(), x, {leftY, rightY}, {10, 40});
        QVERIFY(reading);
        QCOMPARE(int(reading->curve), curve);
        QCOMPARE(reading->x, x);
        QCOMPARE(reading->y, value);
    }

    void noReadingOffTheCurves() {
        QVERIFY(!charts::NearestCurve(twoLines(), 11, {0, 0}, {10, 40}));
        QVERIFY(!charts::NearestCurve(twoLines(), -1, {0, 0}, {10, 40}));
        QVERIFY(!charts::NearestCurve(ChartData{}, 1, {0, 0}, {10, 40}));
    }

    void logChartInterpolatesInDecades() {
        // From 0 dB at 10 Hz to -40 dB at 1 kHz: 100 Hz, half the decades, reads -20 dB, not
        // the -3.6 dB a straight line in hertz would give.
        ChartData chart;
        chart.logX = true;
        chart.curves.push_back(
            ChartCurve{"gain", charts::CurveSource::Exact, 0, {10, 1e3}, {0, -40}});
        const auto reading = charts::NearestCurve(chart, 100, {0, 0}, {40, 1});
        QVERIFY(reading);
        QCOMPARE(reading->y, -20.0);
        QVERIFY(!charts::NearestCurve(chart, 0, {0, 0}, {40, 1}));
    }
};

} // namespace

std::unique_ptr<QObject> MakeChartReadingTest() {
    return std::make_unique<ChartReadingTest>();
}

} // namespace marrowick::testing

#include "test_chart_reading.moc"
