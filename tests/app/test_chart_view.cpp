// An Analysis chart reads as an instrument's screen: the line under it names the curve nearest
// the cursor and gives that curve's value with its unit, not the cursor's own height; a
// logarithmic frequency axis is labelled in engineering notation ("1k", "1M"), zoomed or not.
#include "app/loop_chart_view.h"
#include "charts/chart_data.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QImage>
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

class ChartViewTest : public QObject {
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
        // The dot sits on the curve read, at the cursor's x, not at the cursor.
        const auto dot = view.readoutDot();
        QVERIFY(dot);
        const double level = reading.startsWith(QStringLiteral("lower")) ? 20 : 60;
        const QPointF onCurve = chart->mapToPosition(QPointF(cursor.x(), level), series);
        QVERIFY2(qAbs(dot->x() - onCurve.x()) < 1.5 && qAbs(dot->y() - onCurve.y()) < 0.5,
                 qPrintable(QStringLiteral("%1,%2").arg(dot->x()).arg(dot->y())));
        // Where the cursor is across the chart: about its x, in hertz.
        QVERIFY2(view.readout().endsWith(QStringLiteral(" Hz")), qPrintable(view.readout()));
        const double x =
            view.readout().section(QStringLiteral(" at "), 1).section(u' ', 0, 0).toDouble();
        QVERIFY2(qAbs(x - cursor.x()) < 0.1, qPrintable(view.readout()));
        // Off the plot there is no reading.
        QMouseEvent away(QEvent::MouseMove, QPointF(2, 2),
                         canvas->viewport()->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas->viewport(), &away);
        QVERIFY(view.readout().isEmpty());
        QVERIFY(!view.readoutDot());
    }

    void logAxisReadsInEngineeringNotation_data() {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("10 Hz to 1 MHz")
            << 10.0 << 1e6 << QStringList{"10", "100", "1k", "10k", "100k", "1M"};
        QTest::newRow("1 kHz to 10 GHz")
            << 1e3 << 1e10 << QStringList{"1k", "10k", "100k", "1M", "10M", "100M", "1G", "10G"};
        QTest::newRow("50 mHz to 2 Hz") << 0.05 << 2.0 << QStringList{"100m", "1"};
    }

    void logAxisReadsInEngineeringNotation() {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(QStringList, labels);
        charts::ChartData data = twoLevels();
        data.logX = true;
        data.xMin = low;
        data.xMax = high;
        for (charts::ChartCurve& curve : data.curves)
            curve.x = {low, high};
        LoopChartView view;
        view.resize(800, 500);
        view.SetChart(data);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.xAxisLabels(), labels);
        // They are drawn, dark on the light chart, in the band under the plot.
        const QImage shown = view.grab().toImage();
        const QRectF plot = view.chart()->plotArea();
        int dark = 0;
        for (int y = int(plot.bottom()) + 9; y < int(plot.bottom()) + 22; ++y)
            for (int x = int(plot.left()) - 10; x < int(plot.right()) + 10; ++x)
                dark += ColourAt(shown, {x, y}).lightness() < 100 ? 1 : 0;
        QVERIFY2(dark > 20 * labels.size(), qPrintable(QString::number(dark)));
        // Zoomed in to the middle half of the decades, the labels follow the span on view.
        QChart* chart = view.chart();
        const QRectF area = chart->plotArea();
        chart->zoomIn(
            QRectF(area.left() + area.width() / 4, area.top(), area.width() / 2, area.height()));
        const QStringList zoomed = view.xAxisLabels();
        QVERIFY2(zoomed.size() < labels.size() || labels.size() <= 2, qPrintable(zoomed.join(',')));
        for (const QString& label : zoomed)
            QVERIFY2(labels.contains(label), qPrintable(zoomed.join(',')));
        // A linear axis keeps Qt's own labels.
        view.SetChart(twoLevels());
        QVERIFY(view.xAxisLabels().isEmpty());
    }
};

} // namespace

} // namespace marrowick::testing

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    marrowick::testing::ChartViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_chart_view.moc"
