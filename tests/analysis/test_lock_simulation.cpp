// The jump simulated event by event: a small jump agrees with the linear network's lock time, a
// large one slips cycles and takes longer, a fixed-step integration of the same loop converges on
// it as its step shrinks, the rails hold the pump, leakage leaves the static phase offset that
// cancels it, the VCO's range ends bind where they should (and a range that never binds changes
// nothing), and a run's work is bounded: refused where it would be too much, stopped at the
// event limit, cancelled within a period.
#include "analysis/built_loop.h"
#include "analysis/lock_simulation.h"
#include "analysis/lock_time.h"
#include "analysis/loop_network.h"
#include "analysis/phase_sweep.h"
#include "design/calculate.h"
#include "design/constants.h"
#include "tests/support/design_fixture.h"
#include "tests/support/fixed_step_loop.h"
#include "tests/support/numeric_compare.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>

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

/// What a VCO range does to the default jump.
constexpr int kSameAsNone = 0;    ///< never binds: the run is the one without a range
constexpr int kBindsAndLocks = 1; ///< holds the VCO a while, the loop locking all the same
constexpr int kHoldsShort = 2;    ///< holds the VCO short of the target: never locks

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

    void startingPhaseShiftsTheFirstDividerEdge_data() {
        QTest::addColumn<bool>("thirdOrder");
        QTest::addColumn<double>("phaseDeg");
        QTest::newRow("second order, 0 degrees") << false << 0.0;
        QTest::newRow("second order, 90 degrees") << false << 90.0;
        QTest::newRow("third order, 300 degrees") << true << 300.0;
    }
    void startingPhaseShiftsTheFirstDividerEdge() {
        // The jump back, an ideal pump: locked, nothing flows and the VCO runs at Freq_stop until
        // the first divider edge, which comes once the VCO has counted the rest of the new N,
        // (1 - phase / 360) N_start cycles at Freq_stop, within the first reference period.
        QFETCH(bool, thirdOrder);
        QFETCH(double, phaseDeg);
        const Designed d = designed(thirdOrder);
        SimulationOptions options;
        options.reverse = true;
        const LockSimulation onEdge = SimulateLock(d.loop, options);
        options.startPhaseDeg = phaseDeg;
        const LockSimulation sim = SimulateLock(d.loop, options);
        const double divide = d.loop.startHz / d.loop.referenceHz;
        const double first = (1 - phaseDeg / 360) * divide / d.loop.stopHz;
        QVERIFY(first < 1 / d.loop.referenceHz);
        QVERIFY(!sim.countedTimeS.empty());
        QCOMPARE(sim.countedTimeS.front(), first);
        // Counted over a whole divider period at Freq_stop, from before the jump.
        MARROWICK_COMPARE_CLOSE(sim.countedErrorHz.front(), d.loop.stopHz - d.loop.startHz, 1e-12);
        QVERIFY(sim.locked);
        if (phaseDeg == 0)
            QVERIFY(sim.timeS == onEdge.timeS && sim.frequencyErrorHz == onEdge.frequencyErrorHz &&
                    sim.countedTimeS == onEdge.countedTimeS && sim.lockTimeS == onEdge.lockTimeS &&
                    sim.phaseErrorCycles == onEdge.phaseErrorCycles);
        else // the divider leads by the time its count ahead takes at Freq_stop, in periods
            MARROWICK_COMPARE_CLOSE(sim.phaseErrorCycles.front(),
                                    phaseDeg / 360 * divide * d.loop.referenceHz / d.loop.stopHz,
                                    1e-12);
    }

    void sweepOverTheStartingPhaseSumsUpItsRuns() {
        // A jump large enough to slip: its 64 runs one by one against the sweep's figures.
        Designed d = designed(false);
        d.loop.startHz = 1800e6;
        std::atomic<std::size_t> mostFinished = 0;
        const PhaseSweep sweep =
            SweepStartPhase(d.loop, {}, kSweptStartPhases, [&](std::size_t finished) {
                std::size_t seen = mostFinished.load();
                while (seen < finished && !mostFinished.compare_exchange_weak(seen, finished)) {
                }
            });
        QCOMPARE(sweep.lockTimeS.size(), kSweptStartPhases);
        QCOMPARE(mostFinished.load(), kSweptStartPhases);
        QVERIFY(!sweep.cancelled);
        std::vector<double> times;
        std::size_t slips = 0;
        for (std::size_t k = 0; k < kSweptStartPhases; ++k) {
            SimulationOptions options;
            options.startPhaseDeg = 360.0 * double(k) / double(kSweptStartPhases);
            const LockSimulation run = SimulateLock(d.loop, options);
            QVERIFY(run.locked);
            QCOMPARE(sweep.lockTimeS[k], run.lockTimeS);
            QCOMPARE(sweep.cycleSlips[k], run.cycleSlips);
            times.push_back(*run.lockTimeS);
            slips = std::max(slips, run.cycleSlips);
        }
        std::sort(times.begin(), times.end());
        QCOMPARE(sweep.bestS, std::optional(times.front()));
        QCOMPARE(sweep.worstS, std::optional(times.back()));
        QCOMPARE(sweep.medianS, std::optional((times[31] + times[32]) / 2));
        QCOMPARE(sweep.worstSlips, slips);
        QVERIFY(slips > 0);
        // The phase matters: the runs do not all lock at once.
        QVERIFY(times.back() > times.front());
        // A run that never locks is the slowest: with a period limit none can reach, nothing.
        SimulationOptions cutShort;
        cutShort.periodLimit = 3;
        const PhaseSweep cut = SweepStartPhase(d.loop, cutShort, 5);
        QVERIFY(!cut.worstS && !cut.medianS && !cut.bestS);
    }

    void sweepOverTheStartingPhaseCancels() {
        // Cancelled once the first run is done: the runs under way stop, no more start, and
        // the sweep gives no figures.
        Designed d = designed(false);
        d.loop.startHz = 1800e6;
        std::atomic<bool> cancel = false;
        std::atomic<std::size_t> finished = 0;
        const PhaseSweep sweep = SweepStartPhase(
            d.loop, {}, kSweptStartPhases,
            [&](std::size_t) {
                ++finished;
                cancel = true;
            },
            &cancel);
        QVERIFY(sweep.cancelled);
        QVERIFY(finished.load() < kSweptStartPhases);
        QVERIFY(!sweep.worstS && !sweep.medianS && !sweep.bestS);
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

    void tuningCurveThroughBothEnds() {
        // Kvco linear in the voltage from K_a at v0 to K_b where Freq_stop is reached: that
        // voltage is v0 + 2 (Freq_stop - Freq_start) / (K_a + K_b), and halfway to it the
        // frequency has risen by the integral of Kvco, K_a u / 2 + (K_b - K_a) u / 8.
        Designed d = designed(false);
        const double ka = 0.7 * d.loop.vcoGainHzPerV, kb = 1.3 * d.loop.vcoGainHzPerV;
        d.loop.vcoGainEndsHzPerV = std::pair(ka, kb);
        const double v0 = 0.8;
        const double u1 = 2 * (d.loop.stopHz - d.loop.startHz) / (ka + kb);
        QCOMPARE(VcoFrequencyAt(d.loop, v0, v0), d.loop.startHz);
        MARROWICK_COMPARE_CLOSE(VcoFrequencyAt(d.loop, v0, v0 + u1), d.loop.stopHz, 1e-15);
        MARROWICK_COMPARE_CLOSE(VcoFrequencyAt(d.loop, v0, v0 + u1 / 2),
                                d.loop.startHz + ka * u1 / 2 + (kb - ka) * u1 / 8, 1e-15);
        // Both ends the same: a straight line of that slope.
        d.loop.vcoGainEndsHzPerV = std::pair(ka, ka);
        QCOMPARE(VcoFrequencyAt(d.loop, v0, v0 + 0.25), d.loop.startHz + ka * 0.25);
    }

    void constantKvcoAtBothEndsIsTodaysRun_data() {
        QTest::addColumn<bool>("thirdOrder");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<double>("leakageNa");
        QTest::newRow("second order") << false << false << 0.0;
        QTest::newRow("third order, back, leaky") << true << true << 300.0;
    }
    void constantKvcoAtBothEndsIsTodaysRun() {
        QFETCH(bool, thirdOrder);
        QFETCH(bool, reverse);
        QFETCH(double, leakageNa);
        Designed d = designed(thirdOrder);
        d.loop.vcoGainHzPerV *= 1.2;
        SimulationOptions options;
        options.reverse = reverse;
        options.leakageNa = leakageNa;
        const LockSimulation today = SimulateLock(d.loop, options);
        SimulationLoop ends = d.loop;
        ends.vcoGainEndsHzPerV = std::pair(d.loop.vcoGainHzPerV, d.loop.vcoGainHzPerV);
        ends.vcoGainHzPerV = 1; // not used once both ends are given
        const LockSimulation run = SimulateLock(ends, options);
        QVERIFY(today.locked);
        QVERIFY(run.linearTuning);
        QVERIFY(run.timeS == today.timeS && run.frequencyErrorHz == today.frequencyErrorHz &&
                run.controlV == today.controlV && run.countedTimeS == today.countedTimeS &&
                run.phaseErrorCycles == today.phaseErrorCycles && run.lockTimeS == today.lockTimeS);
    }

    void runFollowsTheTuningCurve_data() {
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<double>("leakageNa");
        QTest::newRow("forward") << false << 0.0;
        QTest::newRow("back") << true << 0.0;
        QTest::newRow("back, leaky: the start's ripple on the curve") << true << 300.0;
    }
    void runFollowsTheTuningCurve() {
        // Kvco from 0.7 to 1.3 times the record's over the band: every sample's frequency is the
        // curve's at its voltage, the loop starts locked at its start frequency and settles where
        // the curve gives its target, not where the line of Kvco at Freq_start would.
        QFETCH(bool, reverse);
        QFETCH(double, leakageNa);
        Designed d = designed(true);
        const double k = d.loop.vcoGainHzPerV;
        d.loop.vcoGainEndsHzPerV = std::pair(0.7 * k, 1.3 * k);
        SimulationOptions options;
        options.reverse = reverse;
        options.leakageNa = leakageNa;
        const LockSimulation run = SimulateLock(d.loop, options);
        QVERIFY(run.locked);
        QVERIFY(!run.linearTuning);
        const double from = reverse ? d.loop.stopHz : d.loop.startHz;
        const double to = reverse ? d.loop.startHz : d.loop.stopHz;
        for (std::size_t i = 0; i < run.timeS.size(); i += 97)
            MARROWICK_COMPARE_CLOSE(run.frequencyErrorHz[i] + to,
                                    VcoFrequencyAt(d.loop, run.v0V, run.controlV[i]), 1e-12);
        // Locked at the start: its frequency there but for the ripple a leaky pump leaves, the
        // ladder's own (as with constant Kvco) read through Kvco at the start's end of the curve.
        SimulationLoop straight = d.loop;
        straight.vcoGainEndsHzPerV.reset();
        const double ripple =
            SimulateLock(straight, options).frequencyErrorHz.front() - (from - to);
        const double startGain = (reverse ? 1.3 : 0.7) * k;
        if (leakageNa == 0)
            MARROWICK_COMPARE_CLOSE(run.frequencyErrorHz.front(), from - to, 1e-12);
        else
            MARROWICK_COMPARE_CLOSE(run.frequencyErrorHz.front() - (from - to),
                                    ripple * startGain / k, 1e-3);
        const double u1 = 2 * (d.loop.stopHz - d.loop.startHz) / (2 * k);
        const double settled = run.v0V + (reverse ? 0 : u1);
        QVERIFY2(std::fabs(run.controlV.back() - settled) < 1e-3,
                 qPrintable(QString::number(run.controlV.back() - settled)));
        const double line = run.v0V + (reverse ? 0 : (d.loop.stopHz - d.loop.startHz) / (0.7 * k));
        QVERIFY(reverse || std::fabs(line - settled) > 0.1);
        QVERIFY(std::fabs(run.countedErrorHz.back()) <= d.loop.toleranceHz);
    }

    void fixedStepFollowsTheTuningCurve() {
        // The exact run's divider edges on a strongly curved tuning against the fixed step's.
        Designed d = designed(true);
        d.loop.startHz = d.loop.stopHz - 20e6;
        const LockSimulation line = SimulateLock(d.loop, {});
        d.loop.vcoGainEndsHzPerV =
            std::pair(0.7 * d.loop.vcoGainHzPerV, 1.3 * d.loop.vcoGainHzPerV);
        const LockSimulation sim = SimulateLock(d.loop, {});
        constexpr int kEdges = 40;
        QVERIFY(sim.countedTimeS.size() >= std::size_t(kEdges));
        const double exact = sim.countedTimeS[kEdges - 1];
        const double dt = 1 / d.loop.referenceHz / 50000;
        const double error =
            std::fabs(testing::FixedStepDividerEdges(d.loop, dt, kEdges).back() - exact);
        QVERIFY2(error < 1e-10, qPrintable(QString::number(error)));
        // The curve moves that edge far more than the agreement.
        QVERIFY(std::fabs(line.countedTimeS[kEdges - 1] - exact) > 100 * error + 1e-9);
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

    void railIsTakenAgainWhereTheNodeComesBack() {
        // Freq_start 2.89 GHz above the default stop, the lower rail at -5 V, leakage and a 26 %
        // mismatch: each period the divider's DOWN drives the pump's node to the rail and the
        // reference's UP lets it go. After the reset the node moves in on the current the
        // second capacitor feeds it, and comes back out, within the same stretch, once that
        // falls below the leakage: it must be taken by the rail there, not run past it (it ran
        // 0.48 mV past). The fuzzer's input, rounded.
        Designed d = designed(false); // the VCO at the pump's node
        d.loop.parts.c1 *= 0.1;
        d.loop.parts.c2 *= 0.1018;
        d.loop.parts.r2 *= 0.1;
        d.loop.startHz = 2.8927e9;
        SimulationOptions options;
        options.resetDelayNs = 1.74e-13;
        options.railsV = {-5.0, 6.565};
        options.leakageNa = 3757;
        options.mismatchPercent = 25.78;
        options.periodLimit = 2870;
        QVERIFY(!SimulationProblem(d.loop, options));
        const LockSimulation sim = SimulateLock(d.loop, options);
        const auto [lowest, highest] =
            std::minmax_element(sim.controlV.begin(), sim.controlV.end());
        QVERIFY2(*lowest >= options.railsV->first - 1e-9,
                 qPrintable(QString::number(*lowest, 'g', 12)));
        QVERIFY(*lowest <= options.railsV->first + 1e-9); // it got there
        QVERIFY(*highest <= options.railsV->second);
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

    void tooMuchWorkIsRefused_data() {
        QTest::addColumn<double>("startOverStop");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<double>("periodLimit");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        const QString most = "more than the 4e+09 a run may: ";
        QTest::newRow("Freq_start 10,000 times Freq_stop")
            << 1e4 << false << 1e7
            << "The run could take 1e+11 events, " + most +
                   "10000000 reference periods (the period limit) of 1e+04 events each, a "
                   "reference edge, and Freq_start / Freq_stop = 1e+04 divider edges. Bring "
                   "Freq_start and Freq_stop closer together, or lower the period limit.";
        QTest::newRow("back from Freq_stop 10,000 times Freq_start")
            << 1e-4 << true << 1e7 << "Freq_stop / Freq_start = 1e+04 divider edges.";
        QTest::newRow("the other way, a divider edge a period once locked")
            << 1e4 << true << 1e7 << "";
        QTest::newRow("the default jump, a million million periods")
            << 0.96 << false << 1e12
            << "The run could take 2e+12 events, " + most +
                   "1000000000000 reference periods (the period limit) of 2 events each, a "
                   "reference edge, and a divider edge. Lower the period limit.";
        QTest::newRow("the default jump, a thousand million periods") << 0.96 << false << 1e9 << "";
        QTest::newRow("Freq_start 300 times Freq_stop") << 300.0 << false << 1e7 << "";
    }

    void tooMuchWorkIsRefused() {
        QFETCH(double, startOverStop);
        QFETCH(bool, reverse);
        QFETCH(double, periodLimit);
        QFETCH(QString, refusal);
        Designed d = designed(true);
        d.loop.startHz = startOverStop * d.loop.stopHz;
        SimulationOptions options;
        options.reverse = reverse;
        options.periodLimit = std::size_t(periodLimit);
        const auto work = SimulationWorkProblem(d.loop, options);
        QCOMPARE(SimulationProblem(d.loop, options), work);
        if (refusal.isEmpty()) {
            QVERIFY2(!work, work ? work->c_str() : "");
            QVERIFY(SimulationEvents(d.loop, options) <= double(options.eventLimit));
        } else {
            QVERIFY(work);
            QVERIFY2(QString::fromStdString(*work).contains(refusal), work->c_str());
        }
    }

    void eventLimitStopsARunOfEndlessPeriods_data() {
        QTest::addColumn<double>("startOverStop");
        QTest::addColumn<bool>("heldShort");
        // Each period has its reference edge, and the divider's edges at the VCO's frequency.
        QTest::addColumn<int>("mostPeriods");
        QTest::newRow("10,000 divider edges a period") << 1e4 << false << 10;
        QTest::newRow("the default jump, the VCO held short of it") << 0.96 << true << 50'000;
    }

    void eventLimitStopsARunOfEndlessPeriods() {
        // No period limit to speak of, and a jump that does not lock within the events given.
        QFETCH(double, startOverStop);
        QFETCH(bool, heldShort);
        Designed d = designed(true);
        d.loop.startHz = startOverStop * d.loop.stopHz;
        SimulationOptions options;
        if (heldShort)
            options.vcoRangeHz = std::pair(2.3e9, 2.45e9);
        options.periodLimit = std::numeric_limits<std::size_t>::max();
        options.eventLimit = 50'000;
        QVERIFY(SimulationWorkProblem(d.loop, options));
        const LockSimulation sim = SimulateLock(d.loop, options);
        QVERIFY(sim.eventLimitReached && sim.limitReached && !sim.locked && !sim.cancelled);
        QCOMPARE(sim.events, options.eventLimit);
        QFETCH(int, mostPeriods);
        QVERIFY2(sim.periods <= std::size_t(mostPeriods), qPrintable(QString::number(sim.periods)));
        QVERIFY(!sim.timeS.empty());
    }

    void cancelIsSeenWithinAPeriod() {
        // A million divider edges a period: the flag set at the first progress, which comes by
        // events, stops the run long before the period ends.
        Designed d = designed(true);
        d.loop.startHz = 1e6 * d.loop.stopHz;
        SimulationOptions options;
        options.periodLimit = 5;
        std::atomic<bool> cancel{false};
        std::size_t progressed = 0;
        const LockSimulation sim = SimulateLock(
            d.loop, options,
            [&](std::size_t periods) {
                progressed = periods + 1;
                cancel = true;
            },
            &cancel);
        QCOMPARE(progressed, std::size_t(1)); // called within the first period
        QVERIFY(sim.cancelled && !sim.locked && !sim.limitReached);
        QCOMPARE(sim.periods, std::size_t(0));
        QVERIFY2(sim.events < 100'000, qPrintable(QString::number(sim.events)));
    }

    void vcoRangeEndsBindWhereTheyShould_data() {
        QTest::addColumn<double>("lowHz");
        QTest::addColumn<double>("highHz");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<int>("outcome");
        // The default jump, 2400 to 2500 MHz, overshoots; back down it undershoots.
        QTest::newRow("low end on the start") << 2.4e9 << 2.6e9 << false << kSameAsNone;
        QTest::newRow("low end a hertz below the start")
            << 2399999999.0 << 2.6e9 << false << kSameAsNone;
        QTest::newRow("both ends far outside") << 2.3e9 << 2.7e9 << false << kSameAsNone;
        QTest::newRow("high end on the stop") << 2.3e9 << 2.5e9 << false << kBindsAndLocks;
        QTest::newRow("both ends on the jump's") << 2.4e9 << 2.5e9 << false << kBindsAndLocks;
        QTest::newRow("high end inside the jump") << 2.3e9 << 2.45e9 << false << kHoldsShort;
        QTest::newRow("back, high end on the start") << 2.3e9 << 2.5e9 << true << kSameAsNone;
        QTest::newRow("back, low end on the stop") << 2.4e9 << 2.6e9 << true << kBindsAndLocks;
        QTest::newRow("back, both ends on the jump's") << 2.4e9 << 2.5e9 << true << kBindsAndLocks;
        QTest::newRow("back, low end inside the jump") << 2.45e9 << 2.6e9 << true << kHoldsShort;
    }

    void vcoRangeEndsBindWhereTheyShould() {
        QFETCH(double, lowHz);
        QFETCH(double, highHz);
        QFETCH(bool, reverse);
        QFETCH(int, outcome);
        const Designed d = designed(true);
        SimulationOptions unlimited;
        unlimited.reverse = reverse;
        unlimited.periodLimit = 5000;
        SimulationOptions ranged = unlimited;
        ranged.vcoRangeHz = std::pair(lowHz, highHz);
        QVERIFY(!SimulationProblem(d.loop, ranged));
        const LockSimulation none = SimulateLock(d.loop, unlimited);
        const LockSimulation sim = SimulateLock(d.loop, ranged);
        QVERIFY(none.locked);
        QCOMPARE(sim.reachedVcoLimit, outcome != kSameAsNone);
        QCOMPARE(sim.locked, outcome != kHoldsShort);
        const double toHz = reverse ? d.loop.startHz : d.loop.stopHz;
        const auto [lowest, highest] =
            std::minmax_element(sim.frequencyErrorHz.begin(), sim.frequencyErrorHz.end());
        QVERIFY(*lowest + toHz >= lowHz && *highest + toHz <= highHz);
        if (outcome == kSameAsNone) {
            QCOMPARE(sim.lockTimeS, none.lockTimeS);
            QCOMPARE(sim.events, none.events);
            QVERIFY(sim.timeS == none.timeS && sim.frequencyErrorHz == none.frequencyErrorHz &&
                    sim.controlV == none.controlV && sim.countedErrorHz == none.countedErrorHz &&
                    sim.phaseErrorCycles == none.phaseErrorCycles);
        } else if (outcome == kHoldsShort) {
            // At the end short of the target, for good.
            QVERIFY(sim.limitReached);
            QCOMPARE(reverse ? *lowest + toHz : *highest + toHz, reverse ? lowHz : highHz);
        }
    }
};

} // namespace

QTEST_APPLESS_MAIN(LockSimulationTest)
#include "test_lock_simulation.moc"
