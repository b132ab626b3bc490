// The settling plot: the pane's grid at several time scales, the two
// passes, the busy square's moment, and the bounds on its work.
#include "design/calculate.h"
#include "plots/accumulated_steps.h"
#include "plots/pane_size.h"
#include "plots/settling_plot.h"
#include "plots_tests.h"
#include "tests/support/design_fixture.h"
#include "tests/support/numeric_compare.h"
#include "tests/support/recording_surface.h"

#include <QTest>

#include <cfloat>
#include <cmath>
#include <limits>

using namespace marrowick;
using namespace marrowick::testing;
using Kind = Primitive::Kind;

namespace {

/// The default design, calculated as the window does.
LoopDesign defaultDesign(const char* filterOrder = "2nd-Order Filter") {
    LoopDesign design;
    Calculate(DefaultRequest(DesignMode::FromLockTime, filterOrder), design);
    return design;
}

struct Drawing {
    RecordingSurface surface;
    std::size_t hiddenAt = 0; ///< primitives drawn when the busy square was hidden
    int hideCalls = 0;
};

void draw(Drawing& drawing, LoopDesign& design, double timeScale,
          const char* filterOrder = "2nd-Order Filter", SettlingLimits limits = {}) {
    design.TimeScale = timeScale;
    DrawSettling(
        drawing.surface, design, filterOrder,
        [&] {
            drawing.hiddenAt = drawing.surface.primitives.size();
            ++drawing.hideCalls;
        },
        limits);
}

/// The x of the vertical lines in `colour` (or the foreground's) from y1 to y2.
QList<double> verticals(const RecordingSurface& surface, double y1, double y2,
                        std::optional<Colour> colour) {
    QList<double> xs;
    for (const Primitive& p : surface.of(Kind::Line))
        if (p.x1 == p.x2 && p.y1 == y1 && p.y2 == y2 && p.colour == colour)
            xs << p.x1;
    return xs;
}

class SettlingPlotTest : public QObject {
    Q_OBJECT

private slots:
    void timeGrid_data() {
        QTest::addColumn<double>("timeScale");
        QTest::addColumn<int>("gridLines");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<double>("lastTick");
        // Every 0.2 ms and once more at the span; ticks every 0.1 ms, accumulated.
        QTest::newRow("0.5 ms") << 0.5 << 3 + 1 << 6 << 0.0005;
        QTest::newRow("0.3 ms: the fourth tick lies just past the span")
            << 0.3 << 2 + 1 << 3 << 0.0002;
        QTest::newRow("10 ms") << 10.0 << 51 + 1 << 101 << 0.01;
    }
    void timeGrid() {
        QFETCH(double, timeScale);
        QFETCH(int, gridLines);
        QFETCH(int, ticks);
        QFETCH(double, lastTick);
        LoopDesign design = defaultDesign();
        Drawing drawing;
        draw(drawing, design, timeScale);

        const double span = timeScale * 0.001;
        QCOMPARE(design.TimeSpan, span);
        const auto grid = verticals(drawing.surface, -100, 100, kGridGrey);
        QCOMPARE(grid.size(), gridLines);
        QCOMPARE(grid.front(), 0.0);
        QCOMPARE(grid.back(), span);
        for (int i = 1; i + 1 < grid.size(); ++i)
            MARROWICK_COMPARE_CLOSE(grid[i], i * 0.0002, 1e-9);

        const auto tickXs = verticals(drawing.surface, -5, 5, std::nullopt);
        QCOMPARE(tickXs.size(), ticks);
        MARROWICK_COMPARE_CLOSE(tickXs.back(), lastTick, 1e-9);
    }

    void paneAndAxes() {
        LoopDesign design = defaultDesign();
        Drawing drawing;
        draw(drawing, design, 0.5);
        const auto& c = drawing.surface.coordinates;
        MARROWICK_COMPARE_CLOSE(c.left, -0.00005, 1e-12);
        MARROWICK_COMPARE_CLOSE(c.width, 0.0006, 1e-12);
        QCOMPARE(c.top, 120.0);
        QCOMPARE(c.height, -240.0);

        const auto lines = drawing.surface.of(Kind::Line);
        // Time axis, 11 grid lines, 10 marks, frequency axis; then the vertical grid.
        QCOMPARE(lines.at(0).colour, std::optional<Colour>(kAxisDarkBlue));
        QCOMPARE(lines.at(0).penWidth, 2);
        for (int i = 1; i <= 11; ++i) {
            QCOMPARE(lines.at(i).y1, -100.0 + 20 * (i - 1));
            QCOMPARE(lines.at(i).penWidth, 1);
        }
        for (int i = 12; i <= 21; ++i) {
            QCOMPARE(lines.at(i).colour, std::optional<Colour>());
            MARROWICK_COMPARE_CLOSE(lines.at(i).x2, 0.0005 / 100, 1e-12);
        }
        QCOMPARE(lines.at(22).colour, std::optional<Colour>(kAxisDarkBlue));
        QCOMPARE(lines.at(22).x1, 0.0);
        QCOMPARE(lines.at(22).penWidth, 2);
        QCOMPARE(lines.at(23).penWidth, 1);
    }

    void accumulatedStepsAreTheLoops_data() {
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("through");
        QTest::newRow("the samples, the longest exact span") << 0.0000005 << 1.0;
        QTest::newRow("the grid") << 0.0002 << 1.0;
        QTest::newRow("a third, past a few binades") << 1.0 / 3 << 1000.0;
        QTest::newRow("an odd step") << 7.3e-9 << 0.001;
        QTest::newRow("one value") << 0.0000005 << 0.0;
        QTest::newRow("ends on a value") << 0.25 << 3.0;
    }
    void accumulatedStepsAreTheLoops() {
        // Each value by its index, to the bit, against the loop itself.
        QFETCH(double, step);
        QFETCH(double, through);
        const AccumulatedSteps steps(step, through);
        std::size_t index = 0;
        bool same = true;
        for (double x = 0; x <= through; x += step, ++index)
            same = same && index < steps.count() && steps.at(index) == x;
        QVERIFY(same);
        QCOMPARE(steps.count(), index);
    }

    void passesSampleEvery500Nanoseconds() {
        LoopDesign design = defaultDesign();
        Drawing drawing;
        draw(drawing, design, 0.5);
        const auto grey = drawing.surface.points(kGridGrey);
        const auto blue = drawing.surface.points(kCurveBlue);
        QCOMPARE(grey.size(), std::size_t(2000));
        QCOMPARE(blue.size(), std::size_t(1000));
        MARROWICK_COMPARE_CLOSE(blue.back().x1, 0.0004995, 1e-9);
        // Upper and lower envelope in turn, then the response: all envelope points come first.
        const auto points = drawing.surface.of(Kind::Point);
        QCOMPARE(points.at(1999).colour, std::optional<Colour>(kGridGrey));
        QCOMPARE(points.at(2000).colour, std::optional<Colour>(kCurveBlue));
        QCOMPARE(grey.at(0).y1, -grey.at(1).y1);
    }

    void envelopesReachTheToleranceAtTheLockTime() {
        LoopDesign design = defaultDesign();
        Drawing drawing;
        draw(drawing, design, 0.5);
        const auto grey = drawing.surface.points(kGridGrey);
        const double level = design.FreqTolerance / 50; // +1 kHz
        const auto lockSample = std::size_t(design.LockTime / 0.0000005);
        // Upper envelope points are the even ones; the crossing lies between two samples.
        QVERIFY(grey.at(2 * lockSample).y1 > level);
        QVERIFY(grey.at(2 * (lockSample + 1)).y1 < level);
        QVERIFY(grey.at(2 * lockSample + 1).y1 < -level);
        QVERIFY(grey.at(2 * (lockSample + 1) + 1).y1 > -level);
        // It enters the pane (|y| = 120) at about 0.117 ms.
        std::size_t entering = 0;
        while (grey.at(2 * entering).y1 > 120)
            ++entering;
        MARROWICK_COMPARE_CLOSE(grey.at(2 * entering).x1, 0.000117, 0.01);
    }

    void busySquareHidesBetweenTheOrders_data() {
        QTest::addColumn<QString>("filterOrder");
        QTest::addColumn<bool>("curvesBeforeHiding");
        QTest::addColumn<bool>("curvesAfterHiding");
        QTest::newRow("2nd order: curves, then hidden") << "2nd-Order Filter" << true << false;
        QTest::newRow("3rd order: hidden, then curves") << "3rd-Order Filter" << false << true;
        QTest::newRow("other text: grid only") << "Filter" << false << false;
    }
    void busySquareHidesBetweenTheOrders() {
        QFETCH(QString, filterOrder);
        QFETCH(bool, curvesBeforeHiding);
        QFETCH(bool, curvesAfterHiding);
        LoopDesign design = defaultDesign();
        Drawing drawing;
        draw(drawing, design, 0.5, qPrintable(filterOrder));
        QCOMPARE(drawing.hideCalls, 1);
        const auto& p = drawing.surface.primitives;
        const auto isPoint = [](const Primitive& q) {
            return q.kind == Kind::Point;
        };
        QCOMPARE(std::any_of(p.begin(), p.begin() + long(drawing.hiddenAt), isPoint),
                 curvesBeforeHiding);
        QCOMPARE(std::any_of(p.begin() + long(drawing.hiddenAt), p.end(), isPoint),
                 curvesAfterHiding);
    }

    void bothOrdersDrawTheSameCurves() {
        LoopDesign second = defaultDesign("2nd-Order Filter");
        LoopDesign third = defaultDesign("3rd-Order Filter");
        Drawing a, b;
        draw(a, second, 0.5, "2nd-Order Filter");
        draw(b, third, 0.5, "3rd-Order Filter");
        const auto pa = a.surface.of(Kind::Point), pb = b.surface.of(Kind::Point);
        QCOMPARE(pa.size(), pb.size());
        for (std::size_t i = 0; i < pa.size(); ++i)
            QVERIFY(pa[i].x1 == pb[i].x1 && pa[i].y1 == pb[i].y1);
    }

    void negativeJumpMirrorsAllButTheLastTerm() {
        LoopDesign up = defaultDesign();
        LoopDesign down = up;
        down.FreqStep = -up.FreqStep;
        Drawing a, b;
        draw(a, up, 0.5);
        draw(b, down, 0.5);
        const auto ga = a.surface.points(kGridGrey), gb = b.surface.points(kGridGrey);
        QCOMPARE(gb.at(0).y1, ga.at(1).y1); // the envelopes swap
        const auto ra = a.surface.points(kCurveBlue), rb = b.surface.points(kCurveBlue);
        for (std::size_t i = 0; i < ra.size(); i += 97) {
            const double t = ra[i].x1;
            const double lastTerm =
                up.DampingFactor * std::exp(t * (-up.DampingFactor * up.NaturalFreq));
            MARROWICK_COMPARE_CLOSE(rb[i].y1 - lastTerm, -(ra[i].y1 - lastTerm), 1e-9);
        }
    }

    void recordWithoutFiniteCurvesDrawsNone_data() {
        QTest::addColumn<double>("damping");
        QTest::addColumn<bool>("envelopes");
        // At 1 the envelopes divide by zero; above it only the response's root has no value.
        QTest::newRow("damping factor 1 left by a failed Calculate") << 1.0 << false;
        QTest::newRow("damping factor above 1") << 1.5 << true;
    }
    void recordWithoutFiniteCurvesDrawsNone() {
        QFETCH(double, damping);
        QFETCH(bool, envelopes);
        LoopDesign design = defaultDesign();
        design.DampingFactor = damping;
        Drawing drawing;
        draw(drawing, design, 0.5);
        QVERIFY(!drawing.surface.sawNonFinite);
        QVERIFY(drawing.surface.points(kCurveBlue).empty());
        QCOMPARE(drawing.surface.points(kGridGrey).size(), envelopes ? std::size_t(2000) : 0);
    }

    void growingCurvesStopAtOverflow() {
        // A negative damping factor left by a failed Calculate makes the curves grow without
        // bound; the samples past the overflow are not drawn.
        LoopDesign design = defaultDesign();
        design.DampingFactor = -0.5;
        Drawing drawing;
        draw(drawing, design, 500.0);
        QVERIFY(!drawing.surface.sawNonFinite);
        QVERIFY(drawing.surface.of(Kind::Point).size() < 3000000);
    }

    void longTimeScalesAreBounded_data() {
        QTest::addColumn<double>("timeScale");
        QTest::addColumn<double>("damping");
        QTest::newRow("just above the exact span") << 1000.5 << 0.707;
        QTest::newRow("where accumulation stalls") << 5e12 << 0.707;
        QTest::newRow("largest double") << DBL_MAX << 0.707;
        QTest::newRow("largest double, growing curves") << DBL_MAX << -0.5;
    }
    void longTimeScalesAreBounded() {
        QFETCH(double, timeScale);
        QFETCH(double, damping);
        LoopDesign design = defaultDesign();
        design.DampingFactor = damping;
        Drawing drawing;
        draw(drawing, design, timeScale);
        QVERIFY(!drawing.surface.sawNonFinite);
        // At most the bound's samples a pass, one grid line and tick a pixel column.
        QVERIFY(drawing.surface.of(Kind::Point).size() <= 3 * 2000000 + 3 * 4 * kPaneColumns);
        QVERIFY(verticals(drawing.surface, -100, 100, kGridGrey).size() <= kPaneColumns + 2);
        QVERIFY(verticals(drawing.surface, -5, 5, std::nullopt).size() <= kPaneColumns + 1);
        // The grid spans the whole time axis.
        QCOMPARE(verticals(drawing.surface, -100, 100, kGridGrey).back(), design.TimeSpan);
    }

    /// A time scale the check lets through (any positive one) but whose span in seconds rounds
    /// to nothing still has a time axis to draw on.
    void tinyTimeScalesKeepATimeAxis_data() {
        QTest::addColumn<double>("timeScale");
        QTest::newRow("smallest normal") << DBL_MIN;
        QTest::newRow("subnormal") << 1e-320;
        QTest::newRow("smallest double") << std::numeric_limits<double>::denorm_min();
    }
    void tinyTimeScalesKeepATimeAxis() {
        QFETCH(double, timeScale);
        LoopDesign design = defaultDesign();
        Drawing drawing;
        draw(drawing, design, timeScale);
        const UserCoordinates& c = drawing.surface.coordinates;
        QVERIFY(std::isfinite(c.left) && std::isfinite(c.width) && c.width > 0);
        QVERIFY(!drawing.surface.sawNonFinite);
        QCOMPARE(verticals(drawing.surface, -100, 100, kGridGrey).back(), design.TimeSpan);
    }
};

} // namespace

std::unique_ptr<QObject> marrowick::testing::MakeSettlingPlotTest() {
    return std::make_unique<SettlingPlotTest>();
}

#include "test_settling_plot.moc"
