// The style table: every source has its own entry, the noise's sources and the simulation are
// told apart from their neighbours and legible on white, the right axis keeps its source's colour
// dash-dotted, the curves drawn beneath others are the wide ones, and the marks are dotted.
#include "charts/chart_style.h"
#include "charts_tests.h"

#include <QTest>

#include <algorithm>
#include <cstdlib>

Q_DECLARE_METATYPE(marrowick::charts::CurveSource)
Q_DECLARE_METATYPE(marrowick::charts::ChartKind)

namespace marrowick::testing {

namespace {

using charts::ChartKind;
using charts::CurveSource;
using charts::Dash;
using charts::Rgb;

constexpr CurveSource kSources[] = {
    CurveSource::Exact, CurveSource::Fitted, CurveSource::Formula,   CurveSource::Reference,
    CurveSource::Chip,  CurveSource::Vco,    CurveSource::R2,        CurveSource::R3,
    CurveSource::R4,    CurveSource::Total,  CurveSource::Simulated, CurveSource::Counted};
constexpr CurveSource kNoise[] = {CurveSource::Reference, CurveSource::Chip, CurveSource::Vco,
                                  CurveSource::R2,        CurveSource::R3,   CurveSource::R4,
                                  CurveSource::Total};

int distance(Rgb a, Rgb b) {
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

/// HSL lightness, 0 black to 1 white.
double lightness(Rgb c) {
    const int high = std::max({c.red, c.green, c.blue});
    const int low = std::min({c.red, c.green, c.blue});
    return (high + low) / 2.0 / 255;
}

Rgb colourOf(CurveSource source, int axis = 0) {
    return charts::CurveStyle(source, axis, ChartKind::OpenLoop).colour;
}

class ChartStyleTest : public QObject {
    Q_OBJECT

private slots:
    void everySourceHasItsOwnColour() {
        // A source left out of the table would take another's entry.
        for (const CurveSource a : kSources)
            for (const CurveSource b : kSources)
                QVERIFY2(a == b || !(colourOf(a) == colourOf(b)),
                         qPrintable(QStringLiteral("%1 %2").arg(int(a)).arg(int(b))));
    }

    void noiseSourcesAreApartAndLegible() {
        for (const CurveSource a : kNoise) {
            QVERIFY2(lightness(colourOf(a)) < 0.6, qPrintable(QString::number(int(a))));
            for (const CurveSource b : kNoise)
                QVERIFY2(a == b || distance(colourOf(a), colourOf(b)) > 90,
                         qPrintable(QStringLiteral("%1 %2").arg(int(a)).arg(int(b))));
        }
        // The total is the boldest of them.
        const double total = charts::CurveStyle(CurveSource::Total, 0, ChartKind::PhaseNoise).width;
        for (const CurveSource source : kNoise)
            QVERIFY(source == CurveSource::Total ||
                    charts::CurveStyle(source, 0, ChartKind::PhaseNoise).width < total);
    }

    void simulationIsApartFromTheLinearModels() {
        for (const int axis : {0, 1})
            for (const CurveSource simulation : {CurveSource::Simulated, CurveSource::Counted}) {
                const Rgb simulated = colourOf(simulation, axis);
                QVERIFY(lightness(simulated) < 0.6);
                for (const CurveSource other :
                     {CurveSource::Exact, CurveSource::Fitted, CurveSource::Formula})
                    QVERIFY(distance(simulated, colourOf(other, axis)) > 90);
            }
        QVERIFY(distance(colourOf(CurveSource::Simulated, 0), colourOf(CurveSource::Simulated, 1)) >
                90);
        const auto style = charts::CurveStyle(CurveSource::Simulated, 0, ChartKind::LockSimulation);
        QCOMPARE(style.dash, Dash::Solid);
    }

    void rightAxisKeepsItsSourceDashDotted_data() {
        QTest::addColumn<CurveSource>("source");
        for (const CurveSource source : kSources)
            QTest::newRow(qPrintable(QString::number(int(source)))) << source;
    }
    void rightAxisKeepsItsSourceDashDotted() {
        QFETCH(CurveSource, source);
        const auto left = charts::CurveStyle(source, 0, ChartKind::OpenLoop);
        const auto right = charts::CurveStyle(source, 1, ChartKind::OpenLoop);
        // The simulation's control voltage has a colour of its own: it shares its chart with the
        // simulated error.
        QCOMPARE(right.colour == left.colour, source != CurveSource::Simulated);
        QCOMPARE(right.width, left.width);
        // The formula's is dashed on either axis; every other right-axis curve dash-dotted.
        QCOMPARE(right.dash, source == CurveSource::Formula ? Dash::Dashed : Dash::DashDot);
    }

    void curveBeneathAnotherIsWider_data() {
        QTest::addColumn<ChartKind>("kind");
        QTest::addColumn<CurveSource>("beneath");
        QTest::addColumn<CurveSource>("above");
        QTest::newRow("exact under fitted")
            << ChartKind::OpenLoop << CurveSource::Exact << CurveSource::Fitted;
        QTest::newRow("exact under fitted, lock")
            << ChartKind::Lock << CurveSource::Exact << CurveSource::Fitted;
        QTest::newRow("fitted under simulated")
            << ChartKind::LockSimulation << CurveSource::Fitted << CurveSource::Simulated;
    }
    void curveBeneathAnotherIsWider() {
        QFETCH(ChartKind, kind);
        QFETCH(CurveSource, beneath);
        QFETCH(CurveSource, above);
        QVERIFY(charts::CurveStyle(beneath, 0, kind).width >
                charts::CurveStyle(above, 0, kind).width + 1);
    }

    void marksAreDottedInTheirSourcesColour() {
        for (const CurveSource source : kSources) {
            const charts::LineStyle mark = charts::MarkStyle(source);
            QCOMPARE(mark.colour, colourOf(source));
            QCOMPARE(mark.dash, Dash::Dotted);
            QVERIFY(mark.width < charts::CurveStyle(source, 0, ChartKind::OpenLoop).width);
        }
        // The grid lies lighter than anything drawn over it.
        const charts::GridStyle grid = charts::ChartGrid();
        QVERIFY(lightness(grid.minor) > lightness(grid.major));
        for (const CurveSource source : kSources)
            QVERIFY(lightness(grid.major) > lightness(colourOf(source)));
    }
};

} // namespace

std::unique_ptr<QObject> MakeChartStyleTest() {
    return std::make_unique<ChartStyleTest>();
}

} // namespace marrowick::testing

#include "test_chart_style.moc"
