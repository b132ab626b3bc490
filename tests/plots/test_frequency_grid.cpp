// The frequency sweep and the grids of the two frequency panes.
#include "plots/frequency_axis.h"
#include "plots/frequency_grid.h"
#include "plots_tests.h"
#include "tests/support/numeric_compare.h"
#include "tests/support/recording_surface.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <set>

using namespace marrowick;
using namespace marrowick::testing;
using Kind = Primitive::Kind;

namespace {

using LineRuns = QList<QPair<qint64, int>>;

/// The lines as runs of (colour, count), in drawing order; foreground lines have colour -1.
LineRuns lineRuns(const RecordingSurface& surface) {
    // Neighbouring lines of equal colour collapse into one entry, so grey, grey, green becomes
    // (grey, 2), (green, 1). Comparing the runs checks order and counts together without listing
    // some 200 lines.
    LineRuns runs;
    for (const Primitive& p : surface.of(Kind::Line)) {
        // The 64-bit type leaves room for -1 beside the 32-bit colours, so a line in the
        // foreground colour cannot be mistaken for one with a colour of its own.
        const qint64 colour = p.colour ? qint64(*p.colour) : -1;
        // The empty check has to come first, because last() may not be called on an empty list.
        if (!runs.isEmpty() && runs.last().first == colour)
            ++runs.last().second;
        else
            runs.append({colour, 1});
    }
    return runs;
}

// The first two tests check the sweep and its logarithm as plain numbers. The others prepare a
// pane on a recording surface and examine the lines left there.
class FrequencyGridTest : public QObject {
    Q_OBJECT

private slots:
    void sweepCoversTheAxis() {
        const auto& sweep = FrequencySweep();
        QCOMPARE(sweep.size(), std::size_t(5010));
        MARROWICK_COMPARE_CLOSE(sweep.front().x, 1.0, 1e-12);
        // Abscissa and frequency are tied by x = 10 log10(f): x = 1 belongs to 10^0.1 = 1.259 Hz,
        // and x = 60 to 10^6 Hz.
        MARROWICK_COMPARE_CLOSE(sweep.front().frequency, std::pow(10.0, 0.1), 1e-12);
        MARROWICK_COMPARE_CLOSE(sweep.back().x, 60.0, 1e-12);
        MARROWICK_COMPARE_CLOSE(sweep.back().frequency, 1e6, 1e-12);

        // Repeated sums fall on 591 abscissae, 0.1 apart.
        std::set<long> abscissae;
        // Rounding to whole tenths merges sums that differ only in their last bits. The set then
        // holds 591 values from 10 to 600, and since 600 - 10 + 1 = 591, no tenth is left out.
        for (const SweepSample& s : sweep)
            abscissae.insert(std::lround(s.x * 10));
        QCOMPARE(abscissae.size(), std::size_t(591));
        QCOMPARE(*abscissae.begin(), 10L);
        QCOMPARE(*abscissae.rbegin(), 600L);
    }

    void log10IsTheRatioOfNaturalLogarithms() {
        // QCOMPARE takes doubles as equal when they agree to about one part in 10^12, so a
        // quotient that is off in its last bit still passes.
        QCOMPARE(Log10(10), 1.0);
        QCOMPARE(Log10(100), 2.0);
        QCOMPARE(Log10(1000), std::log(1000.0) / std::log(10.0));
    }

    void gridsDrawInOrder_data() {
        // Panes travel through the table as int and are cast back when the pane is prepared, so
        // the enumeration needs no metatype of its own.
        QTest::addColumn<int>("pane");
        QTest::addColumn<LineRuns>("runs");
        const qint64 grey = 0x808080, darkGrey = 0x404040, darkGreen = 0x008000;
        // -3 dB line, 13 grid lines, 0 dB axis, 25 + 49 ticks, 60 minor and 7 decade lines.
        QTest::newRow("closed loop")
            << int(FrequencyPane::ClosedLoop)
            << LineRuns{
                   {darkGreen, 1}, {grey, 13}, {darkGrey, 1}, {grey, 25 + 49 + 60}, {darkGrey, 7}};
        // 21 grid lines, 0 dB axis, 41 + 81 ticks, 3 phase lines, 60 minor and 7 decade lines.
        QTest::newRow("open loop") << int(FrequencyPane::OpenLoop)
                                   << LineRuns{{grey, 21},     {darkGrey, 1}, {grey, 41 + 81},
                                               {darkGreen, 3}, {grey, 60},    {darkGrey, 7}};
    }
    void gridsDrawInOrder() {
        QFETCH(int, pane);
        QFETCH(LineRuns, runs);
        RecordingSurface surface;
        PrepareFrequencyPane(surface, FrequencyPane(pane));

        const auto& p = surface.primitives;
        // Fixed positions from 0 on mean that nothing may be drawn before the coordinates are set,
        // the pane is cleared and the pen width is chosen.
        QCOMPARE(p.at(0).kind, Kind::Coordinates);
        QCOMPARE(p.at(1).kind, Kind::Clear);
        QCOMPARE(p.at(2).kind, Kind::PenWidth);
        QCOMPARE(p.at(2).penWidth, 1);
        QCOMPARE(lineRuns(surface), runs);
        QVERIFY(surface.of(Kind::Point).empty());
    }

    void gridGeometry_data() {
        QTest::addColumn<int>("pane");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("gridTop");
        // The height is negative because y grows upwards: the closed-loop pane runs from 30 down
        // to -110 and the open-loop pane from 120 down to -120, which leaves a margin around grids
        // that end at -100.
        QTest::newRow("closed loop") << int(FrequencyPane::ClosedLoop) << 30.0 << -140.0 << 20.0;
        QTest::newRow("open loop") << int(FrequencyPane::OpenLoop) << 120.0 << -240.0 << 100.0;
    }
    void gridGeometry() {
        QFETCH(int, pane);
        QFETCH(double, top);
        QFETCH(double, height);
        QFETCH(double, gridTop);
        RecordingSurface surface;
        PrepareFrequencyPane(surface, FrequencyPane(pane));
        QCOMPARE(surface.coordinates.left, -5.0);
        QCOMPARE(surface.coordinates.width, 70.0);
        QCOMPARE(surface.coordinates.top, top);
        QCOMPARE(surface.coordinates.height, height);

        // Sets keep each position once, however many lines are drawn there, so their sizes count
        // distinct levels and abscissae and not lines.
        std::set<double> shortTicks, vertical;
        for (const Primitive& line : surface.of(Kind::Line)) {
            if (line.y1 == line.y2) {
                QVERIFY(line.y1 <= gridTop && line.y1 >= -100);
                // Only the 1-unit ticks are collected, because they have the finest spacing and so
                // show every level in use.
                if (line.x1 == 0 && line.x2 == 1)
                    shortTicks.insert(line.y1);
            } else {
                // Any line that is not horizontal must be exactly vertical and span the full
                // height of the grid.
                QCOMPARE(line.x1, line.x2);
                QCOMPARE(line.y1, -100.0);
                QCOMPARE(line.y2, gridTop);
                // The same abscissa can be computed in two ways, as 10 times 10^0 and as 1 times
                // 10^1. Rounding to nine decimals makes such pairs one value in the set.
                vertical.insert(std::round(line.x1 * 1e9) / 1e9);
            }
        }
        // Ticks every 2.5 dB reach -100 exactly; the lines at 1 to 10 times 10^n Hz, n = 0..5.
        QCOMPARE(*shortTicks.begin(), -100.0);
        QCOMPARE(*shortTicks.rbegin(), gridTop);
        // Closed loop: 120 / 2.5 + 1 = 49. Open loop: 200 / 2.5 + 1 = 81.
        QCOMPARE(shortTicks.size(), std::size_t((gridTop + 100) / 2.5 + 1));
        // Six decades of ten lines make 60, and five of these are shared by neighbouring decades,
        // which leaves 55. The seven decade lines fall on positions already in the set.
        QCOMPARE(vertical.size(), std::size_t(55));
        // Samples from the first and the last decade, 3 Hz at x = 4.77 and 900 kHz at x = 59.54.
        // They are rounded as the set's values were, since the lookup needs exact equality.
        QVERIFY(vertical.contains(std::round(10 * std::log10(3.0) * 1e9) / 1e9));
        QVERIFY(vertical.contains(std::round((50 + 10 * std::log10(9.0)) * 1e9) / 1e9));
    }

    // At a level on the 10 dB grid there are a grid line 60 units long and both ticks; on the
    // 5 dB steps the 2-unit and the 1-unit tick; on the 2.5 dB steps the 1-unit tick alone.
    void gridLinesAndTicksHaveTheirLengths_data() {
        QTest::addColumn<int>("pane");
        QTest::addColumn<double>("level");
        QTest::addColumn<QList<double>>("lengths");
        const int closed = int(FrequencyPane::ClosedLoop);
        const int open = int(FrequencyPane::OpenLoop);
        QTest::newRow("closed loop, 10 dB line") << closed << -10.0 << QList<double>{1, 2, 60};
        QTest::newRow("closed loop, 5 dB tick") << closed << 15.0 << QList<double>{1, 2};
        QTest::newRow("closed loop, 2.5 dB tick") << closed << -2.5 << QList<double>{1};
        // The bottom level is a multiple of all three spacings, so it shows whether each of the
        // three loops includes its first value.
        QTest::newRow("closed loop, bottom") << closed << -100.0 << QList<double>{1, 2, 60};
        QTest::newRow("open loop, 10 dB line") << open << 100.0 << QList<double>{1, 2, 60};
        QTest::newRow("open loop, 5 dB tick") << open << -95.0 << QList<double>{1, 2};
        QTest::newRow("open loop, 2.5 dB tick") << open << 52.5 << QList<double>{1};
    }
    void gridLinesAndTicksHaveTheirLengths() {
        QFETCH(int, pane);
        QFETCH(double, level);
        QFETCH(QList<double>, lengths);
        RecordingSurface surface;
        PrepareFrequencyPane(surface, FrequencyPane(pane));
        QList<double> drawn;
        // Starting at 0 and being grey singles out grid lines and ticks: the 0 dB axis starts at
        // -1 in dark grey. Exact comparison with the level works because multiples of 2.5 this
        // small have no rounding error in binary.
        for (const Primitive& line : surface.of(Kind::Line))
            if (line.y1 == level && line.y2 == level && line.x1 == 0 && line.colour == kGridGrey)
                drawn << line.x2;
        // The grid lines are drawn before the ticks, so the lengths arrive with 60 first, while
        // the table lists them in ascending order.
        std::sort(drawn.begin(), drawn.end());
        QCOMPARE(drawn, lengths);
    }

    void zeroDecibelAxisReachesLeftOfTheGrid() {
        RecordingSurface surface;
        PrepareFrequencyPane(surface, FrequencyPane::ClosedLoop);
        const auto lines = surface.of(Kind::Line);
        // The decade lines share this dark grey but are drawn later, so the first match is the 0
        // dB axis.
        const auto axis = std::find_if(lines.begin(), lines.end(),
                                       [](const Primitive& l) { return l.colour == 0x404040u; });
        QCOMPARE(axis->x1, -1.0);
        QCOMPARE(axis->y1, 0.0);
        QCOMPARE(axis->x2, 60.0);
    }
};

} // namespace

// The test class is in an unnamed namespace, so other sources can obtain it only through this
// factory, as a plain QObject.
std::unique_ptr<QObject> marrowick::testing::MakeFrequencyGridTest() {
    return std::make_unique<FrequencyGridTest>();
}

#include "test_frequency_grid.moc"
