// The closed-loop gain plot: colours by gain, the shape of both orders' responses, and what the
// plot does with a record that has no finite response.
#include "design/calculate.h"
#include "design/third_order.h"
#include "plots/closed_loop_plot.h"
#include "plots_tests.h"
#include "tests/support/numeric_compare.h"
#include "tests/support/recording_surface.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace marrowick;
using namespace marrowick::testing;
using Kind = Primitive::Kind;

namespace {

/// A loop whose natural frequency is `fn` hertz.
LoopDesign loopAt(double fn, double zeta = 0.707) {
    LoopDesign design;
    // 6.2832 is two pi to four decimals and turns hertz into radians per second, so fn = 1000
    // gives 6283.2.
    design.NaturalFreq = fn * 6.2832;
    design.DampingFactor = zeta;
    // The pole ratio follows zeta and is set for every loop, so that one helper serves the
    // second-order and the third-order tests alike.
    design.PoleRatio = PoleRatioFor(zeta);
    return design;
}

/// The gain of the blue point nearest to abscissa x.
double gainAt(const RecordingSurface& surface, double x) {
    // The infinite start lets the first point win, and the strict comparison below keeps the
    // earliest of equally near points. With no blue point at all the result stays NaN, which fails
    // every comparison made on it instead of passing for a gain.
    double best = std::numeric_limits<double>::infinity(), gain = NAN;
    for (const Primitive& p : surface.points(kCurveBlue))
        if (std::fabs(p.x1 - x) < best) {
            best = std::fabs(p.x1 - x);
            gain = p.y1;
        }
    return gain;
}

// Apart from coloursByGain, which asks the colour rule directly, the tests draw on a
// RecordingSurface and then inspect the recorded primitives, so they see order, colour and
// position without any pixels.
class ClosedLoopPlotTest : public QObject {
    Q_OBJECT

private slots:
    void coloursByGain_data() {
        QTest::addColumn<double>("gain");
        QTest::addColumn<QList<quint32>>("colours");
        // The order within a list counts: a sample near -3 dB is painted blue first and then red,
        // so the red point is the later of the two.
        const QList<quint32> blue{kCurveBlue}, blueThenRed{kCurveBlue, kMarkRed}, none;
        // Both ends of the red band belong to it: -2.5 and -3.5 are red, while -2.49 and -3.51,
        // one hundredth outside, stay blue.
        QTest::newRow("-2.5 dB is red") << -2.5 << blueThenRed;
        QTest::newRow("-3.5 dB is red") << -3.5 << blueThenRed;
        QTest::newRow("-3 dB is red") << -3.0 << blueThenRed;
        QTest::newRow("-2.49 dB stays blue") << -2.49 << blue;
        QTest::newRow("-3.51 dB stays blue") << -3.51 << blue;
        QTest::newRow("-99.9 dB is blue") << -99.9 << blue;
        // The lower limit is exclusive. A gain of -99.9 is drawn but -100 itself is not, and there
        // is no matching upper limit for finite gains in this table.
        QTest::newRow("-100 dB is not drawn") << -100.0 << none;
        QTest::newRow("+40 dB is blue") << 40.0 << blue;
        QTest::newRow("no value") << double(NAN) << none;
        // Positive infinity lies above -100 yet gets no colour, so the rule has to test for finite
        // values and not just compare with the limit.
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << none;
    }
    void coloursByGain() {
        QFETCH(double, gain);
        QFETCH(QList<quint32>, colours);
        const SampleColours actual = ClosedLoopSampleColours(gain);
        // Only the first `count` entries carry a result, so the comparison stops there and ignores
        // whatever the rest of the array holds.
        QCOMPARE(QList<quint32>(actual.colours.begin(), actual.colours.begin() + actual.count),
                 colours);
    }

    void drawsEverySampleAfterTheGrid() {
        // This loop has fn at x = 10 log10(19706) = 42.9 and 1.6 fn at about 45, which is why the
        // red points are expected between 40 and 50.
        LoopDesign design = loopAt(19706);
        RecordingSurface surface;
        DrawClosedLoopGain(surface, design, "2nd-Order Filter");

        const auto points = surface.of(Kind::Point);
        const auto blue = surface.points(kCurveBlue);
        const auto red = surface.points(kMarkRed);
        // Red samples appear in both lists, once as the blue point underneath. The sum equals the
        // total only if no third colour was used.
        QCOMPARE(points.size(), blue.size() + red.size());
        // Without at least one red point the range check in the loop below would pass with nothing
        // checked.
        QVERIFY(!red.empty());
        // The sweep has 5010 samples and each gives at most one blue point; those at or below -100
        // dB give none.
        QVERIFY(blue.size() <= 5010);
        // The -3 dB samples lie near 1.6 fn; nothing is drawn left of 1.26 Hz.
        for (const Primitive& p : red)
            QVERIFY(p.y1 >= -3.5 && p.y1 <= -2.5 && p.x1 > 40 && p.x1 < 50);
        // The abscissa is 10 log10 of the frequency, so 1.26 Hz lies at x = 1; the 1e-9 allows for
        // rounding in that value.
        for (const Primitive& p : points)
            QVERIFY(p.x1 >= 1 - 1e-9 && p.penWidth == 1);
        // The points follow the whole grid.
        QCOMPARE(surface.primitives.at(surface.primitives.size() - points.size() - 1).kind,
                 Kind::Line);
    }

    // Ten units of x make one decade. From 45 to 55 is therefore a whole decade and a fall of 40
    // dB, while 45 to 50 is half a decade, so 60 dB a decade shows as 30. Both ends must stay
    // above -100 dB, or gainAt would return the nearest sample that was still drawn.
    void responseShape_data() {
        QTest::addColumn<QString>("filterOrder");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("fall");
        // Well above fn, and above b fn for the third order, with fn = 1 kHz.
        QTest::newRow("2nd order falls 40 dB a decade")
            << "2nd-Order Filter" << 45.0 << 55.0 << -40.0;
        QTest::newRow("3rd order falls 60 dB a decade")
            << "3rd-Order Filter" << 45.0 << 50.0 << -30.0;
    }
    void responseShape() {
        QFETCH(QString, filterOrder);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, fall);
        LoopDesign design = loopAt(1000);
        RecordingSurface surface;
        DrawClosedLoopGain(surface, design, filterOrder.toStdString());
        QVERIFY(std::fabs(gainAt(surface, 1)) < 0.01); // flat at low frequencies
        MARROWICK_COMPARE_CLOSE(gainAt(surface, to) - gainAt(surface, from), fall, 0.01);
    }

    void gainAtTheNaturalFrequency() {
        // With zeta 0.707 the second-order gain at fn is 20 log10(sqrt(1 + 2.414^2) / (sqrt 2 *
        // 1.414)); a loop at 1 MHz puts fn on the last sample.
        LoopDesign design = loopAt(1e6);
        RecordingSurface surface;
        DrawClosedLoopGain(surface, design, "2nd-Order Filter");
        // Drawing writes the gain of the last sweep sample, at 1 MHz, back into the design.
        // Reading it there avoids searching the points for the nearest one.
        MARROWICK_COMPARE_CLOSE(
            design.LastGainSample,
            20 * std::log10(std::sqrt(1 + 2.414 * 2.414) / (std::sqrt(2.0) * 1.414)), 1e-9);
        // Ties the formula above to a plain number: 2.613 / 2.000 = 1.307, which is 2.32 dB.
        QVERIFY(std::fabs(design.LastGainSample - 2.32) < 0.01);
    }

    void unmatchedOrderLeavesTheGridAlone() {
        LoopDesign design = loopAt(1000);
        // A marker value no drawing has produced: if it is still 7 afterwards, the unmatched order
        // text left the field untouched.
        design.LastGainSample = 7;
        RecordingSurface surface;
        DrawClosedLoopGain(surface, design, "4th-Order Filter");
        QVERIFY(surface.of(Kind::Point).empty());
        // The closed-loop grid alone: 1 + 13 + 1 + 25 + 49 + 60 + 7 = 156 lines.
        QCOMPARE(surface.of(Kind::Line).size(), std::size_t(156));
        QCOMPARE(design.LastGainSample, 7.0);
    }

    void recordWithoutALoopDrawsNoCurve_data() {
        QTest::addColumn<QString>("filterOrder");
        QTest::addColumn<double>("naturalFreq");
        QTest::addColumn<double>("poleRatio");
        // Each row leaves out one quantity and keeps the other usable, so a missing curve can be
        // traced to that one zero.
        QTest::newRow("no natural frequency yet") << "2nd-Order Filter" << 0.0 << 5.5;
        QTest::newRow("no pole ratio yet") << "3rd-Order Filter" << 123820.0 << 0.0;
    }
    void recordWithoutALoopDrawsNoCurve() {
        QFETCH(QString, filterOrder);
        QFETCH(double, naturalFreq);
        QFETCH(double, poleRatio);
        LoopDesign design;
        design.NaturalFreq = naturalFreq;
        design.DampingFactor = 0.707;
        design.PoleRatio = poleRatio;
        RecordingSurface surface;
        DrawClosedLoopGain(surface, design, filterOrder.toStdString());
        // Points without a finite position must be dropped before they reach the surface; an empty
        // list of points alone would not show that nothing else had been given such a value.
        QVERIFY(!surface.sawNonFinite);
        QVERIFY(surface.of(Kind::Point).empty());
        // The last computed gain is kept, whatever it is.
        QVERIFY(std::isnan(design.LastGainSample));
    }
};

} // namespace

// The qualified name defines the function declared in plots_tests.h. Without it, this would be a
// new global function and the declared one would stay undefined at link time.
std::unique_ptr<QObject> marrowick::testing::MakeClosedLoopPlotTest() {
    return std::make_unique<ClosedLoopPlotTest>();
}

#include "test_closed_loop_plot.moc"
