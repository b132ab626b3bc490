// A fourth-order filter (a margin design) fitted over the window's third-order design: every
// analysis of the loop as built takes it, the parts table, the figures, the sampled loop, the
// tolerance run, R4's noise and the simulated jump.
#include "analysis/design_analysis.h"
#include "analysis/lock_simulation.h"
#include "analysis/lock_time.h"
#include "analysis/loop_network.h"
#include "analysis/margin_design.h"
#include "analysis/phase_noise.h"
#include "design/calculate.h"
#include "design/constants.h"
#include "tests/support/design_fixture.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using namespace marrowick;
using namespace marrowick::analysis;

namespace {

constexpr double kCrossoverHz = 17.29e3;
constexpr double kMarginDeg = 45;

struct Fitted {
    LoopDesign design;
    MarginDesign margin;
    AnalysisInputs inputs;
};

/// The default third-order design with a fourth-order margin design of its own gains fitted.
Fitted fourthOrderFitted() {
    Fitted f;
    Calculate(testing::DefaultRequest(DesignMode::FromLockTime, kThirdOrderFilter.data()),
              f.design);
    f.margin = std::get<MarginDesign>(
        DesignByMargin({kCrossoverHz, kMarginDeg, 1.024, 0.6, 0.4, 4, {}, {}}, GainsOf(f.design)));
    const FilterParts& p = f.margin.parts;
    f.inputs.fit = {{"C1", p.c1}, {"C2", p.c2}, {"R2", p.r2}, {"R3", p.r3},
                    {"C3", p.c3}, {"R4", p.r4}, {"C4", p.c4}};
    return f;
}

class FourthOrderTest : public QObject {
    Q_OBJECT

private slots:
    void fittedOverAThirdOrderDesignIsAnalysedAsBuilt() {
        const Fitted f = fourthOrderFitted();
        const DesignAnalysis a = AnalyseDesign(f.design, true, true, f.inputs);
        QVERIFY(a.unusedFits.empty());
        QCOMPARE(a.fitted.order(), 4);
        QCOMPARE(a.exact.order(), 3);
        QCOMPARE(int(a.parts.size()), 7);
        // R4 and C4 have no designed or series value: the design has none.
        QCOMPARE(a.parts[5].name, std::string("R4"));
        QVERIFY(std::isnan(a.parts[5].designed) && std::isnan(a.parts[5].series));
        QCOMPARE(a.parts[6].fitted, f.margin.parts.c4);
        QVERIFY(a.parts[6].fittedGiven);
        const LoopFigures& fitted = a.report.fitted;
        QVERIFY(fitted.frequency);
        QVERIFY(std::fabs(fitted.frequency->crossoverHz / kCrossoverHz - 1) < 1e-9);
        QVERIFY(std::fabs(fitted.frequency->phaseMarginDeg - kMarginDeg) < 1e-6);
        QVERIFY(fitted.settles && fitted.lockTimeS && *fitted.lockTimeS > 0);
        QVERIFY(fitted.sampled && fitted.sampled->stable);
        // The exact parts are still the window's own, whose margin at this crossover is less.
        QVERIFY(a.report.exact.frequency->phaseMarginDeg < kMarginDeg - 5);
    }

    void toleranceRunVariesEveryPart() {
        const Fitted f = fourthOrderFitted();
        AnalysisInputs inputs = f.inputs;
        inputs.monteCarloTrials = 200;
        const DesignAnalysis a = AnalyseDesign(f.design, true, true, inputs);
        const MonteCarloResult run =
            RunDesignMonteCarlo(f.design, MonteCarloRequestOf(f.design, a, inputs));
        QCOMPARE(run.trials, std::size_t(200));
        // The boards spread about the design's crossover and margin.
        QVERIFY(run.crossoverHz && run.phaseMarginDeg);
        QVERIFY((*run.crossoverHz)[0] < kCrossoverHz && kCrossoverHz < (*run.crossoverHz)[2]);
        QVERIFY((*run.phaseMarginDeg)[0] < kMarginDeg && kMarginDeg < (*run.phaseMarginDeg)[2]);
        // The fourth section's parts are drawn too: with only R4 and C4 varied the boards
        // still differ.
        Board board{a.fitted, GainsOf(f.design)};
        const Tolerances onlyFourth{0, 0, 0, 0};
        const Board same = TrialBoard(board, onlyFourth, 1, 3);
        QCOMPARE(same.parts.r4, board.parts.r4);
        const Board varied = TrialBoard(board, {5, 1, 0, 0}, 1, 3);
        QVERIFY(varied.parts.r4 != board.parts.r4 && varied.parts.c4 != board.parts.c4);
    }

    void r4AddsItsNoise() {
        const Fitted f = fourthOrderFitted();
        const NoiseAnalysis noise =
            AnalyseNoise(NoiseLoopOf(f.design, f.margin.parts), NoiseInputs{});
        const auto r4 =
            std::find_if(noise.contributions.begin(), noise.contributions.end(),
                         [](const NoiseContribution& c) { return c.source == NoiseSource::R4; });
        QVERIFY(r4 != noise.contributions.end());
        QVERIFY(std::isfinite(r4->integrated.rmsPhaseErrorDeg) &&
                r4->integrated.rmsPhaseErrorDeg > 0);
        // Each resistor's noise is below the total.
        QVERIFY(r4->integrated.rmsPhaseErrorDeg < noise.integrated.rmsPhaseErrorDeg);
    }

    void simulatedJumpAgreesWithTheLinearLockTime() {
        const Fitted f = fourthOrderFitted();
        SimulationLoop loop = SimulationLoopOf(f.design, f.margin.parts);
        loop.startHz = loop.stopHz - 1e6; // far inside the detector's range
        const LockSimulation sim = SimulateLock(loop, {});
        QVERIFY(sim.locked && sim.lockTimeS);
        QCOMPARE(sim.cycleSlips, std::size_t(0));
        const Rational closed = ClosedLoop(OpenLoop(LadderOf(f.margin.parts), GainsOf(f.design)));
        const double linear = FindLockTime(closed, 1e6, loop.toleranceHz).value_or(-1);
        QVERIFY(linear > 0);
        QVERIFY2(
            std::fabs(*sim.lockTimeS - linear) < 0.05 * linear + 1 / loop.referenceHz,
            qPrintable(
                QStringLiteral("simulated %1 s, linear %2 s").arg(*sim.lockTimeS).arg(linear)));
    }
};

} // namespace

QTEST_APPLESS_MAIN(FourthOrderTest)
#include "test_fourth_order.moc"
