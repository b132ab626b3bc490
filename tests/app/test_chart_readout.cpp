// The line under an Analysis chart reads as an instrument's marker: the curve nearest the cursor,
// by name, and that curve's value with its unit, not the cursor's own height.
#include "app/loop_chart_view.h"
#include "charts/chart_data.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QMouseEvent>
#include <QTest>

namespace marrowick::testing {

namespace {

/// Two level lines over 0 to 10 Hz: "lower" at 20 dB and "upper" at 60 dB, on a view of 0 to
/// 80 dB.
charts::ChartData twoLevels() {
    charts::ChartData chart;
    chart.title = "Two levels";
    chart.xTitle = "Frequency (Hz)";
    chart.xColumn = "frequency_hz";
    chart.yTitle = {"Gain (dB)", ""};
    chart.yColumn = {"gain_db", ""};
    chart.xMin = 0;
    chart.xMax = 10;
    chart.yMin[0] = 0;
    chart.yMax[0] = 80;
    chart.curves.push_back({"lower", charts::CurveSource::Exact, 0, {0, 10}, {20, 20}});
    chart.curves.push_back({"upper", charts::CurveSource::Fitted, 0, {0, 10}, {60, 60}});
    return chart;
}

class ChartReadoutTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheNearestCurve_data() {
        QTest::addColumn<QPointF>("cursor");
        QTest::addColumn<QString>("reading");
        QTest::newRow("just above the lower") << QPointF(3, 30) << "lower: 20.00 dB at ";
        QTest::newRow("just below the upper") << QPointF(7, 45) << "upper: 60.00 dB at ";
        QTest::newRow("above both") << QPointF(5, 75) << "upper: 60.00 dB at ";
        QTest::newRow("below both") << QPointF(2, 5) << "lower: 20.00 dB at ";
    }

    void readsTheNearestCurve() {
        QFETCH(QPointF, cursor);
        QFETCH(QString, reading);
        LoopChartView view;
        view.resize(800, 500);
        view.SetChart(twoLevels());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* canvas = view.findChild<QChartView*>(QStringLiteral("chartCanvas"));
        QVERIFY(canvas);
        QChart* chart = view.chart();
        auto* series = qobject_cast<QLineSeries*>(chart->series().constFirst());
        const QPointF inView =
            canvas->mapFromScene(chart->mapToScene(chart->mapToPosition(cursor, series)));
        QMouseEvent move(QEvent::MouseMove, inView, canvas->viewport()->mapToGlobal(inView),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas->viewport(), &move);
        QVERIFY2(view.readout().startsWith(reading), qPrintable(view.readout()));
        // Where the cursor is across the chart: about its x, in hertz.
        QVERIFY2(view.readout().endsWith(QStringLiteral(" Hz")), qPrintable(view.readout()));
        const double x = view.readout().section(QStringLiteral(" at "), 1).section(u' ', 0, 0).toDouble();
        QVERIFY2(qAbs(x - cursor.x()) < 0.1, qPrintable(view.readout()));
    }
};

} // namespace

} // namespace marrowick::testing

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    marrowick::testing::ChartReadoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_chart_readout.moc"
