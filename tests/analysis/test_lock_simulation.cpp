// The jump simulated event by event: a small jump agrees with the linear network's lock time, a
// large one slips cycles and takes longer, a fixed-step integration of the same loop converges on
// it as its step shrinks, the rails hold the pump, and leakage leaves the static phase offset
// that cancels it.
#include "analysis/built_loop.h"
#include "analysis/lock_simulation.h"
#include "analysis/lock_time.h"
#include "analysis/loop_network.h"
#include "design/calculate.h"
#include "design/constants.h"
#include "tests/support/design_fixture.h"
#include "tests/support/fixed_step_loop.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>

using namespace marrowick;
using namespace marrowick::analysis;

namespace {

struct Designed {
    LoopDesign design;
    FilterParts parts;
    SimulationLoop loop;
};

Designed designed(bool thirdOrder) {
    Designed d;
    Calculate(testing::DefaultRequest(DesignMode::FromLockTime, thirdOrder
                                                                    ? kThirdOrderFilter.data()
                                                                    : kSecondOrderFilter.data()),
              d.design);
    d.parts = thirdOrder ? ThirdOrderParts(d.design) : SecondOrderParts(d.design);
    d.loop = SimulationLoopOf(d.design, d.parts);
    return d;
}

double linearLockTime(const Designed& d, double stepHz) {
    LoopGains gains = GainsOf(d.design);
    const Rational closed = ClosedLoop(OpenLoop(LadderOf(d.parts), gains));
    return FindLockTime(closed, stepHz, d.loop.toleranceHz).value_or(-1);
}

class LockSimulationTest : public QObject {
    Q_OBJECT

private slots:
    void smallJumpAgreesWithTheLinearLockTime_data() {
        QTest::addColumn<bool>("thirdOrder");
        QTest::addColumn<bool>("reverse");
        QTest::newRow("second order") << false << false;
        QTest::newRow("third order") << true << false;
        QTest::newRow("third order, back down") << true << true;
    }

    void smallJumpAgreesWithTheLinearLockTime() {
        QFETCH(bool, thirdOrder);
        QFETCH(bool, reverse);
        Designed d = designed(thirdOrder);
        d.loop.startHz = d.loop.stopHz - 1e6; // a 1 MHz jump, far inside the detector's range
        SimulationOptions options;
        options.reverse = reverse;
        const LockSimulation sim = SimulateLock(d.loop, options);
        QVERIFY(sim.locked);
        QCOMPARE(sim.cycleSlips, std::size_t(0));
        const double linear = linearLockTime(d, 1e6);
        QVERIFY(linear > 0);
        // The detector samples once a period and the lock time falls on a divider edge.
        const double period = 1 / d.loop.referenceHz;
        QVERIFY2(std::fabs(*sim.lockTimeS - linear) <= 0.05 * linear + period,
                 qPrintable(QString("%1 against %2").arg(*sim.lockTimeS).arg(linear)));
        QVERIFY(sim.periods >= std::size_t(2 * *sim.lockTimeS / period) - 1);
    }

    void largeJumpSlipsCyclesAndTakesLonger_data() {
        QTest::addColumn<bool>("thirdOrder");
        QTest::newRow("second order") << false;
        QTest::newRow("third order") << true;
    }

    void largeJumpSlipsCyclesAndTakesLonger() {
        // The default loop jumping from 1800 MHz to 2500 MHz: the detector's range is 2 pi and
        // the phase error passes it several times.
        QFETCH(bool, thirdOrder);
        Designed d = designed(thirdOrder);
        d.loop.startHz = 1800e6;
        const LockSimulation sim = SimulateLock(d.loop, {});
        QVERIFY(sim.locked);
        QVERIFY(sim.cycleSlips >= 2);
        QVERIFY(*sim.lockTimeS > 1.1 * linearLockTime(d, 700e6));
        // Each slip shows as the phase error passing a whole cycle.
        const auto [lowest, highest] =
            std::minmax_element(sim.phaseErrorCycles.begin(), sim.phaseErrorCycles.end());
        QVERIFY(*highest - *lowest > 1);
    }

    void fixedStepReferenceConvergesOnIt() {
        Designed d = designed(true);
        d.loop.startHz = d.loop.stopHz - 20e6;
        const LockSimulation sim = SimulateLock(d.loop, {});
        constexpr int kEdges = 40;
        QVERIFY(sim.countedTimeS.size() >= std::size_t(kEdges));
        const double exact = sim.countedTimeS[kEdges - 1];
        const double period = 1 / d.loop.referenceHz;
        // The fixed step sees each edge up to a step late: its error shrinks with the step, to
        // some picoseconds at 50,000 steps a period.
        double error = 0;
        for (const double steps : {50.0, 500.0, 5000.0, 50000.0}) {
            const double dt = period / steps;
            error = std::fabs(testing::FixedStepDividerEdges(d.loop, dt, kEdges).back() - exact);
            qInfo("%g steps a period: %g s", steps, error);
            QVERIFY2(error < 2 * dt, qPrintable(QString("%1 steps: %2 s").arg(steps).arg(error)));
        }
        QVERIFY(error < 1e-10);
    }

    void railsHoldThePump() {
        Designed d = designed(false); // the VCO at the pump's node
        d.loop.startHz = 1800e6;
        SimulationOptions free;
        free.v0V = 1;
        const LockSimulation unheld = SimulateLock(d.loop, free);
        const double reach = *std::max_element(unheld.controlV.begin(), unheld.controlV.end());
        // Above where the loop settles, below where it would overshoot to.
        const double settles = 1 + (d.loop.stopHz - d.loop.startHz) / d.loop.vcoGainHzPerV;
        QVERIFY(reach > settles + 0.1);
        SimulationOptions railed = free;
        railed.railsV = {0.0, settles + (reach - settles) / 2};
        const LockSimulation held = SimulateLock(d.loop, railed);
        QVERIFY(held.locked);
        const double top = *std::max_element(held.controlV.begin(), held.controlV.end());
        QVERIFY(top <= railed.railsV->second + 1e-9);
        QVERIFY(top >= railed.railsV->second - 1e-9); // it got there
        QVERIFY(*held.lockTimeS > *unheld.lockTimeS);
    }

    void leakageLeavesTheStaticPhaseOffsetThatCancelsIt_data() {
        QTest::addColumn<bool>("thirdOrder");
        QTest::addColumn<double>("leakageNa");
        QTest::newRow("second order, 10 nA") << false << 10.0;
        QTest::newRow("third order, 100 nA") << true << 100.0;
    }

    void leakageLeavesTheStaticPhaseOffsetThatCancelsIt() {
        QFETCH(bool, thirdOrder);
        QFETCH(double, leakageNa);
        Designed d = designed(thirdOrder);
        d.loop.startHz = d.loop.stopHz; // no jump: the loop stays where it starts
        SimulationOptions options;
        options.leakageNa = leakageNa;
        const LockSimulation sim = SimulateLock(d.loop, options);
        QVERIFY(sim.locked);
        QCOMPARE(*sim.lockTimeS, 0.0);
        // The reference leads by the time UP needs to replace a period's leakage: I_L / Icp of
        // a cycle, every period alike.
        const double offset = -leakageNa * 1e-9 / d.loop.pumpCurrentA;
        for (const double e : sim.phaseErrorCycles)
            QVERIFY2(std::fabs(e - offset) < 1e-9, qPrintable(QString::number(e)));
        for (const double error : sim.countedErrorHz)
            QVERIFY(std::fabs(error) < 1e-3);
    }

    void stopsWhenToldOrAtTheLimit() {
        Designed d = designed(true);
        d.loop.startHz = 1800e6;
        SimulationOptions options;
        options.periodLimit = 30;
        const LockSimulation limited = SimulateLock(d.loop, options);
        QVERIFY(limited.limitReached && !limited.locked && !limited.lockTimeS);
        QCOMPARE(limited.periods, std::size_t(30));
        const std::atomic<bool> cancel{true};
        const LockSimulation cancelled = SimulateLock(d.loop, {}, {}, &cancel);
        QVERIFY(cancelled.cancelled && !cancelled.locked);
        QCOMPARE(cancelled.periods, std::size_t(1));
    }
};

} // namespace

QTEST_APPLESS_MAIN(LockSimulationTest)
#include "test_lock_simulation.moc"
