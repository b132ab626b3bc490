// The engineer's own limits: the tolerance run's yield counts the boards within them, and the
// checks hold the fitted loop to them and compare as they print.
#include "analysis/design_analysis.h"
#include "analysis/requirements.h"
#include "design/calculate.h"
#include "tests/support/design_fixture.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace marrowick;
using namespace marrowick::analysis;

namespace {

struct Analysed {
    LoopDesign design;
    DesignAnalysis analysis;
};

Analysed defaultDesign() {
    Analysed a;
    Calculate(testing::DefaultRequest(DesignMode::FromLockTime, kSecondOrderFilter.data()),
              a.design);
    a.analysis = AnalyseDesign(a.design, false, true, {});
    return a;
}

double yieldWithin(const Analysed& a, std::optional<double> lockTimeLimitS,
                   const Tolerances& tolerances = {}) {
    AnalysisInputs inputs;
    inputs.tolerances = tolerances;
    inputs.monteCarloTrials = 2000;
    inputs.requirements.lockTimeS = lockTimeLimitS;
    return RunDesignMonteCarlo(a.design, MonteCarloRequestOf(a.design, a.analysis, inputs)).yield;
}

bool hasCheck(const std::vector<DesignCheck>& checks, const std::string& code) {
    return std::ranges::any_of(checks, [&](const DesignCheck& c) { return c.code == code; });
}

} // namespace

class RequirementsTest : public QObject {
    Q_OBJECT

private slots:
    void yieldCountsBoardsWithinTheLockTimeAsked() {
        const Analysed a = defaultDesign();
        AnalysisInputs inputs;
        inputs.monteCarloTrials = 2000;
        const MonteCarloResult free =
            RunDesignMonteCarlo(a.design, MonteCarloRequestOf(a.design, a.analysis, inputs));
        QVERIFY(free.lockTimeS);
        // Without a lock time asked only the margin is judged, which every board keeps here.
        QCOMPARE(free.yield, 1.0);
        // At the boards' median lock time about half of them lock in time.
        const double median = (*free.lockTimeS)[1];
        const double half = yieldWithin(a, median);
        QVERIFY2(half > 0.4 && half < 0.6, qPrintable(QString::number(half)));
        // 1.5 times the built loop's own lock time: every board of the default tolerances locks
        // within it (their slowest takes about 1.37 times), but wider ones leave some out.
        QVERIFY(a.analysis.report.fitted.lockTimeS);
        const double generousS = 1.5 * *a.analysis.report.fitted.lockTimeS;
        QCOMPARE(yieldWithin(a, generousS), 1.0);
        const double wide = yieldWithin(a, generousS, Tolerances{20, 5, 30, 20});
        QVERIFY2(wide > 0 && wide < 1, qPrintable(QString::number(wide)));
        // The formula's lock time, which the built loop never meets, passes none.
        QCOMPARE(yieldWithin(a, a.design.LockTime * 0.5), 0.0);
    }

    void yieldCountsBoardsWithinThePeakingAsked() {
        const Analysed a = defaultDesign();
        QVERIFY(a.analysis.report.fitted.frequency);
        const double own = a.analysis.report.fitted.frequency->peakingDb;
        const auto yieldAt = [&](double limitDb) {
            AnalysisInputs inputs;
            inputs.monteCarloTrials = 300;
            inputs.requirements.peakingDb = limitDb;
            return RunDesignMonteCarlo(a.design, MonteCarloRequestOf(a.design, a.analysis, inputs))
                .yield;
        };
        // The boards peak on either side of the fitted loop, a few tenths of a dB apart.
        const double some = yieldAt(own);
        QVERIFY2(some > 0.1 && some < 0.9, qPrintable(QString::number(some)));
        QCOMPARE(yieldAt(own + 3), 1.0);
        // A passive filter's closed loop always peaks above 0 dB.
        QCOMPARE(yieldAt(0), 0.0);
    }

    void checksHoldTheFittedLoopToTheLimitsAsked_data() {
        QTest::addColumn<double>("lockTimeScale");
        QTest::addColumn<bool>("tooLong");
        QTest::newRow("limit below the loop's lock time") << 0.9 << true;
        QTest::newRow("limit above it") << 1.1 << false;
    }

    void checksHoldTheFittedLoopToTheLimitsAsked() {
        QFETCH(double, lockTimeScale);
        QFETCH(bool, tooLong);
        Analysed a = defaultDesign();
        const double own = *a.analysis.report.fitted.lockTimeS;
        AnalysisInputs inputs;
        inputs.requirements.lockTimeS = lockTimeScale * own;
        inputs.requirements.peakingDb = 0; // a closed loop of a passive filter peaks above 0 dB
        inputs.requirements.phaseMarginDeg = 89;
        const auto& checks = AnalyseDesign(a.design, false, true, inputs).report.checks;
        QCOMPARE(hasCheck(checks, "lock-time-long"), tooLong);
        QVERIFY(hasCheck(checks, "peaking-high"));
        // The margin asked takes the threshold's place.
        QVERIFY(hasCheck(checks, "margin-low"));
        QVERIFY(!hasCheck(AnalyseDesign(a.design, false, true, {}).report.checks, "margin-low"));
    }

    void checksCompareAsTheyPrint_data() {
        QTest::addColumn<double>("crossoverHz");
        QTest::addColumn<bool>("high");
        QTest::newRow("just above, printed equal") << 100000.0001 << false;
        QTest::newRow("at the limit") << 100000.0 << false;
        QTest::newRow("above as printed") << 100001.0 << true;
    }

    void checksCompareAsTheyPrint() {
        QFETCH(double, crossoverHz);
        QFETCH(bool, high);
        CheckInputs in;
        in.fitted = defaultDesign().analysis.fitted;
        in.referenceHz = 1e6;
        in.crossoverHz = crossoverHz;
        in.phaseMarginDeg = 45;
        QCOMPARE(hasCheck(DesignChecks(in), "crossover-high"), high);
    }

    void limitsMeetOrFail_data() {
        // NaN stands for none.
        constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("limit");
        QTest::addColumn<bool>("atLeast");
        QTest::addColumn<bool>("meets");
        QTest::newRow("none asked") << kNone << kNone << false << true;
        QTest::newRow("no figure") << kNone << 1.0 << false << false;
        QTest::newRow("at most, within") << 1.0 << 1.0 << false << true;
        QTest::newRow("at most, over") << 1.5 << 1.0 << false << false;
        QTest::newRow("at least, under") << 29.0 << 30.0 << true << false;
    }

    void limitsMeetOrFail() {
        QFETCH(double, value);
        QFETCH(double, limit);
        QFETCH(bool, atLeast);
        QFETCH(bool, meets);
        const auto given = [](double x) {
            return std::isnan(x) ? std::nullopt : std::optional(x);
        };
        QCOMPARE(MeetsLimit(given(value), given(limit), atLeast), meets);
    }
};

QTEST_GUILESS_MAIN(RequirementsTest)
#include "test_requirements.moc"
