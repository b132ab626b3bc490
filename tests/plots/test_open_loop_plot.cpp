// The open-loop gain and phase plot: colours by gain, the 0 dB crossing at the natural frequency,
// the phase margin read off there, and the order of the two passes.
#include "design/calculate.h"
#include "plots/open_loop_plot.h"
#include "plots_tests.h"
#include "tests/support/design_fixture.h"
#include "tests/support/numeric_compare.h"
#include "tests/support/recording_surface.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace marrowick;
using namespace marrowick::testing;
using Kind = Primitive::Kind;

namespace {

/// The second-order time constants for a loop at `fn` hertz with zeta 0.707.
LoopDesign secondOrderLoopAt(double fn) {
    LoopDesign design;
    design.DampingFactor = 0.707;
    design.NaturalFreq = fn * 6.2832;
    design.SecondT1 = 1 / (design.NaturalFreq * 2.414);
    design.SecondT2 = 2.414 / design.NaturalFreq;
    return design;
}

/// The y of the point in `colour` nearest to abscissa x.
double valueAt(const RecordingSurface& surface, Colour colour, double x) {
    double best = std::numeric_limits<double>::infinity(), y = NAN;
    for (const Primitive& p : surface.points(colour))
        if (std::fabs(p.x1 - x) < best) {
            best = std::fabs(p.x1 - x);
            y = p.y1;
        }
    return y;
}

class OpenLoopPlotTest : public QObject {
    Q_OBJECT

private slots:
    void coloursByGain_data() {
        QTest::addColumn<double>("gain");
        QTest::addColumn<QList<quint32>>("colours");
        const QList<quint32> blue{kCurveBlue}, blueThenGrey{kCurveBlue, kOverpaintLightGrey};
        QTest::newRow("+100 dB is not drawn") << 100.0 << QList<quint32>{};
        QTest::newRow("+99.9 dB is blue") << 99.9 << blue;
        QTest::newRow("-100 dB is blue") << -100.0 << blue;
        QTest::newRow("-100.1 dB is grey over blue") << -100.1 << blueThenGrey;
        QTest::newRow("no value") << double(NAN) << QList<quint32>{};
    }
    void coloursByGain() {
        QFETCH(double, gain);
        QFETCH(QList<quint32>, colours);
        const SampleColours actual = OpenLoopGainSampleColours(gain);
        QCOMPARE(QList<quint32>(actual.colours.begin(), actual.colours.begin() + actual.count),
                 colours);
    }

    void gainCrossesZeroAtTheNaturalFrequency_data() {
        QTest::addColumn<double>("fn");
        QTest::newRow("1 kHz") << 1000.0;
        QTest::newRow("the default design's 19.7 kHz") << 19706.6;
        QTest::newRow("10 Hz") << 10.0;
    }
    void gainCrossesZeroAtTheNaturalFrequency() {
        QFETCH(double, fn);
        const LoopDesign design = secondOrderLoopAt(fn);
        RecordingSurface surface;
        DrawOpenLoopGainAndPhase(surface, design, "2nd-Order Filter");
        const double x = 10 * std::log10(fn);
        QVERIFY(valueAt(surface, kCurveBlue, x - 0.1) > 0);
        QVERIFY(valueAt(surface, kCurveBlue, x + 0.1) < 0);
    }

    void phaseMarginReadsOffAtTheCrossing() {
        // At fn = 10^3 Hz (x = 30) the phase stands 45 degrees above -180: y = -45.
        const LoopDesign design = secondOrderLoopAt(1000);
        RecordingSurface surface;
        DrawOpenLoopGainAndPhase(surface, design, "2nd-Order Filter");
        MARROWICK_COMPARE_CLOSE(valueAt(surface, kPhaseGreen, 30), -45.0, 1e-3);
        for (const Primitive& p : surface.points(kPhaseGreen))
            QVERIFY(p.y1 > -90 && p.y1 < 0);
    }

    void gainPassPrecedesPhasePass() {
        const LoopDesign design = secondOrderLoopAt(1000);
        RecordingSurface surface;
        DrawOpenLoopGainAndPhase(surface, design, "2nd-Order Filter");
        const auto points = surface.of(Kind::Point);
        QCOMPARE(surface.points(kPhaseGreen).size(), std::size_t(5010));
        const auto firstGreen = std::find_if(points.begin(), points.end(), [](const Primitive& p) {
            return p.colour == kPhaseGreen;
        });
        QVERIFY(std::all_of(firstGreen, points.end(),
                            [](const Primitive& p) { return p.colour == kPhaseGreen; }));
        QVERIFY(!surface.points(kOverpaintLightGrey).empty());
    }

    void ordersShareTheGainAndDifferInPhase() {
        LoopDesign design;
        Calculate(DefaultRequest(DesignMode::FromLockTime, "3rd-Order Filter"), design);
        Calculate(DefaultRequest(DesignMode::FromLockTime, "2nd-Order Filter"), design);
        RecordingSurface second, third;
        DrawOpenLoopGainAndPhase(second, design, "2nd-Order Filter");
        DrawOpenLoopGainAndPhase(third, design, "3rd-Order Filter");
        const auto gainSecond = second.points(kCurveBlue), gainThird = third.points(kCurveBlue);
        QCOMPARE(gainSecond.size(), gainThird.size());
        for (std::size_t i = 0; i < gainSecond.size(); ++i)
            QCOMPARE(gainSecond[i].y1, gainThird[i].y1);
        // At fn, each order's phase reads its own margin: 45 and 42.2 degrees above -180.
        const double x = 10 * std::log10(design.NaturalFreq / 6.2832);
        MARROWICK_COMPARE_CLOSE(valueAt(second, kPhaseGreen, x) + 90, 45.0, 0.005);
        MARROWICK_COMPARE_CLOSE(valueAt(third, kPhaseGreen, x) + 90, 42.2, 0.005);
    }

    void unmatchedOrderLeavesTheGridAlone() {
        const LoopDesign design = secondOrderLoopAt(1000);
        RecordingSurface surface;
        DrawOpenLoopGainAndPhase(surface, design, "");
        QVERIFY(surface.of(Kind::Point).empty());
        QCOMPARE(surface.of(Kind::Line).size(), std::size_t(21 + 1 + 41 + 81 + 3 + 60 + 7));
    }

    void recordWithoutALoopDrawsNoGain() {
        LoopDesign design; // nothing calculated yet
        RecordingSurface surface;
        DrawOpenLoopGainAndPhase(surface, design, "2nd-Order Filter");
        QVERIFY(!surface.sawNonFinite);
        QVERIFY(surface.points(kCurveBlue).empty());
        // Zero time constants give a flat phase at y = -90.
        QCOMPARE(valueAt(surface, kPhaseGreen, 30), -90.0);
    }
};

} // namespace

std::unique_ptr<QObject> marrowick::testing::MakeOpenLoopPlotTest() {
    return std::make_unique<OpenLoopPlotTest>();
}

#include "test_open_loop_plot.moc"
