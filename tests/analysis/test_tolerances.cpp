// The design checks, each raised by the case it names and by no other, and the Monte Carlo run:
// its boards within their tolerances, its figures the same on any number of threads.
#include "analysis/design_checks.h"
#include "analysis/monte_carlo.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <oneapi/tbb/global_control.h>

using namespace marrowick;
using namespace marrowick::analysis;

Q_DECLARE_METATYPE(marrowick::analysis::CheckInputs)

namespace {

/// A third-order loop whose checks all pass: parts in range, crossover at 2 % of the reference,
/// 45 degrees of margin, as designed, the sampling costing 1 degree.
CheckInputs goodLoop() {
    CheckInputs in;
    in.fitted = {true, 1e-9, 10e-9, 4.7e3, 10e3, 220e-12};
    in.referenceHz = 1e6;
    in.crossoverHz = 20e3;
    in.phaseMarginDeg = 45;
    in.designPhaseMarginDeg = 46;
    in.sampled = SampledCheckInputs{true, 44};
    return in;
}

QStringList codesOf(const std::vector<DesignCheck>& checks) {
    QStringList codes;
    for (const DesignCheck& check : checks)
        codes << QString::fromStdString(check.code);
    return codes;
}

Board oneFaradBoard() {
    return {{true, 1, 1, 1, 1, 1}, {1, 1, 1}};
}

class TolerancesTest : public QObject {
    Q_OBJECT

private slots:
    void checksRaisedByTheirCase_data() {
        QTest::addColumn<CheckInputs>("inputs");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("a good loop") << goodLoop() << QStringList{};
        CheckInputs in = goodLoop();
        in.fitted.c2 = -1e-9;
        QTest::newRow("a negative C2") << in << QStringList{"part-not-realisable"};
        in = goodLoop();
        in.fitted.r3 = NAN;
        QTest::newRow("R3 not a number") << in << QStringList{"part-not-realisable"};
        in = goodLoop();
        in.fitted.c1 = 4.7e-12;
        QTest::newRow("C1 under 10 pF") << in << QStringList{"capacitor-small"};
        in = goodLoop();
        in.fitted.c2 = 22e-6;
        QTest::newRow("C2 over 10 uF") << in << QStringList{"capacitor-large"};
        in = goodLoop();
        in.fitted.r2 = 4.7;
        QTest::newRow("R2 under 10 ohm") << in << QStringList{"resistor-small"};
        in = goodLoop();
        in.fitted.r3 = 2.2e6;
        QTest::newRow("R3 over 1 Mohm") << in << QStringList{"resistor-large"};
        in = goodLoop();
        in.fitted.thirdOrder = false;
        in.fitted.r3 = 2.2e6;
        QTest::newRow("the second order has no R3 to check") << in << QStringList{};
        in = goodLoop();
        in.crossoverHz = 120e3;
        QTest::newRow("crossover above a tenth of the reference")
            << in << QStringList{"crossover-high"};
        in = goodLoop();
        in.crossings = 2;
        QTest::newRow("two crossings") << in << QStringList{"several-crossovers"};
        in = goodLoop();
        in.phaseMarginDeg = 29;
        in.designPhaseMarginDeg = 31;
        in.sampled->phaseMarginDeg = 28;
        QTest::newRow("margin under 30 degrees") << in << QStringList{"margin-low"};
        in = goodLoop();
        in.designPhaseMarginDeg = 50.5;
        QTest::newRow("fitting cost 5.5 degrees") << in << QStringList{"fitted-margin-lost"};
        in = goodLoop();
        in.designPhaseMarginDeg = 49.5;
        QTest::newRow("fitting cost 4.5 degrees") << in << QStringList{};
        in = goodLoop();
        in.sampled->stable = false;
        QTest::newRow("unstable once sampled") << in << QStringList{"sampled-unstable"};
        in = goodLoop();
        in.sampled->phaseMarginDeg = 39.5;
        QTest::newRow("sampling cost 5.5 degrees") << in << QStringList{"sampled-margin-lost"};
        in = goodLoop();
        in.sampled.reset();
        in.phaseMarginDeg = 25;
        in.designPhaseMarginDeg = 26;
        QTest::newRow("another detector: no sampled check") << in << QStringList{"margin-low"};
    }
    void checksRaisedByTheirCase() {
        QFETCH(CheckInputs, inputs);
        QFETCH(QStringList, codes);
        const std::vector<DesignCheck> checks = DesignChecks(inputs);
        QCOMPARE(codesOf(checks), codes);
        for (const DesignCheck& check : checks)
            QVERIFY(!check.message.empty());
    }

    void percentilesAreLinearBetweenOrderedValues() {
        std::vector<double> values;
        for (int i = 1; i <= 101; ++i)
            values.push_back(i);
        QCOMPARE(Percentile(values, 1), 2.0);
        QCOMPARE(Percentile(values, 50), 51.0);
        QCOMPARE(Percentile(values, 99), 100.0);
        QCOMPARE(Percentile({1.0, 3.0}, 50), 2.0);
    }

    void boardsStayWithinTheirTolerances() {
        const Tolerances tolerances{5, 1, 10, 5};
        const Board fitted = oneFaradBoard();
        double lowest = 2, highest = 0;
        for (std::uint64_t trial = 0; trial < 2000; ++trial) {
            const Board b = TrialBoard(fitted, tolerances, 7, trial);
            for (double c : {b.parts.c1, b.parts.c2, b.parts.c3})
                QVERIFY(c >= 0.95 && c < 1.05);
            for (double r : {b.parts.r2, b.parts.r3})
                QVERIFY(r >= 0.99 && r < 1.01);
            QVERIFY(b.gains.vcoGain >= 0.9 && b.gains.vcoGain < 1.1);
            QVERIFY(b.gains.detectorGain >= 0.95 && b.gains.detectorGain < 1.05);
            QCOMPARE(b.gains.divideRatio, 1.0);
            lowest = std::min(lowest, b.parts.c1);
            highest = std::max(highest, b.parts.c1);
        }
        // The draws fill the band.
        QVERIFY(lowest < 0.951 && highest > 1.049);
        // A trial's board depends on the seed and its index only.
        const Board again = TrialBoard(fitted, tolerances, 7, 1234);
        QCOMPARE(again.parts.c1, TrialBoard(fitted, tolerances, 7, 1234).parts.c1);
        QVERIFY(again.parts.c1 != TrialBoard(fitted, tolerances, 8, 1234).parts.c1);
    }

    void figuresAreTheSameOnAnyNumberOfThreads() {
        // Lock time C1 (uniform within 5 % of 1 s), margin 40 + 100 (R2 - 1): half the boards
        // lock within 1 s.
        MonteCarloRequest request;
        request.fitted = oneFaradBoard();
        request.trials = 10000;
        request.seed = 42;
        request.lockTimeLimitS = 1;
        const auto analyse = [](const Board& b) {
            return TrialFigures{b.parts.c2, 40 + 100 * (b.parts.r2 - 1), b.parts.c3, b.parts.c1,
                                std::nullopt};
        };
        MonteCarloResult one, many;
        {
            tbb::global_control limit(tbb::global_control::max_allowed_parallelism, 1);
            one = RunMonteCarlo(request, analyse);
        }
        {
            tbb::global_control limit(tbb::global_control::max_allowed_parallelism, 8);
            many = RunMonteCarlo(request, analyse);
        }
        QCOMPARE(one.trials, std::size_t(10000));
        QCOMPARE(many.lockTimeHistogram.counts, one.lockTimeHistogram.counts);
        QCOMPARE(many.phaseMarginHistogram.counts, one.phaseMarginHistogram.counts);
        QCOMPARE(many.yield, one.yield);
        QCOMPARE(*many.lockTimeS, *one.lockTimeS);
        // Uniform within 5 %: its percentiles near 0.951, 1 and 1.049, half the boards in time.
        QVERIFY(std::fabs((*one.lockTimeS)[0] - 0.951) < 0.002);
        QVERIFY(std::fabs((*one.lockTimeS)[1] - 1.0) < 0.002);
        QVERIFY(std::fabs((*one.lockTimeS)[2] - 1.049) < 0.002);
        QVERIFY(std::fabs(one.yield - 0.5) < 0.02);
        // A margin threshold above every board's margin leaves none.
        request.marginThresholdDeg = 41;
        QCOMPARE(RunMonteCarlo(request, analyse).yield, 0.0);
    }

    void boardsWithoutFiguresCountAsFailing() {
        MonteCarloRequest request;
        request.fitted = oneFaradBoard();
        request.trials = 1000;
        request.lockTimeLimitS = 10;
        // Boards whose C1 is above 1 do not settle.
        const MonteCarloResult result = RunMonteCarlo(request, [](const Board& b) {
            TrialFigures f{1.0, 45.0, 1.0, std::nullopt, std::nullopt};
            if (b.parts.c1 <= 1)
                f.lockTimeS = 1.0;
            return f;
        });
        QCOMPARE(result.trials, std::size_t(1000));
        const std::vector<std::size_t>& counts = result.lockTimeHistogram.counts;
        const std::size_t locked = std::accumulate(counts.begin(), counts.end(), std::size_t(0));
        QVERIFY(locked < 600 && locked > 400);
        QCOMPARE(result.yield, double(locked) / 1000);
    }

    void cancelStopsTheRun() {
        MonteCarloRequest request;
        request.fitted = oneFaradBoard();
        request.trials = 200000;
        std::atomic<bool> cancel = false;
        std::atomic<std::size_t> drawn = 0;
        std::size_t told = 0;
        const MonteCarloResult result = RunMonteCarlo(
            request,
            [&](const Board&) {
                ++drawn;
                return TrialFigures{1.0, 45.0, 1.0, 1.0, std::nullopt};
            },
            [&](std::size_t done) {
                if (done >= 1000)
                    cancel = true;
                told = std::max(told, done);
            },
            &cancel);
        QVERIFY(result.trials >= 1000);
        QVERIFY(result.trials < request.trials);
        QVERIFY(told > 0);
        // The boards done are not drawn again: a cancelled run of this length keeps its yield.
        QVERIFY(result.cancelled);
        QCOMPARE(drawn.load(), result.trials);
        QCOMPARE(result.yield, 1.0);
        QVERIFY(!result.phaseMarginDeg);
    }

    void cancelStopsTheLaterPasses_data() {
        QTest::addColumn<std::size_t>("cancelAt"); // trials drawn; 0: never
        QTest::newRow("in the second pass") << std::size_t(1500);
        QTest::newRow("in the third pass") << std::size_t(2500);
        QTest::newRow("not cancelled") << std::size_t(0);
    }

    void cancelStopsTheLaterPasses() {
        QFETCH(std::size_t, cancelAt);
        MonteCarloRequest request;
        request.fitted = oneFaradBoard();
        request.trials = 1000;
        request.keptTrialsLimit = 100;
        request.marginThresholdDeg = 40; // about half the boards' margins, 39 to 41 degrees
        std::atomic<bool> cancel = false;
        std::atomic<std::size_t> drawn = 0;
        std::atomic<std::size_t> told = 0;
        const MonteCarloResult result = RunMonteCarlo(
            request,
            [&](const Board& b) {
                if (++drawn == cancelAt)
                    cancel = true;
                return TrialFigures{1.0, 40 + 100 * (b.parts.r2 - 1), 1.0, 1.0, std::nullopt};
            },
            [&](std::size_t done) {
                std::size_t seen = told;
                while (done > seen && !told.compare_exchange_weak(seen, done)) {
                }
            },
            &cancel);
        // Every board of the first pass ran, and its yield stands.
        QCOMPARE(result.trials, request.trials);
        QVERIFY(result.yield > 0 && result.yield < 1);
        QCOMPARE(result.cancelled, cancelAt > 0);
        QCOMPARE(result.phaseMarginDeg.has_value(), cancelAt == 0);
        if (cancelAt > 0) {
            // Stopped within the chunks under way, not at the passes' end.
            QVERIFY2(drawn < cancelAt + std::size_t(64 * 16),
                     qPrintable(QString::number(drawn.load())));
            QVERIFY(told < request.trials);
        } else {
            // The three passes tell their progress as thirds of the run.
            QCOMPARE(drawn.load(), 3 * request.trials);
            QCOMPARE(told.load(), request.trials);
        }
    }
};

} // namespace

QTEST_GUILESS_MAIN(TolerancesTest)
#include "test_tolerances.moc"
