// The loop as built, all at once: the fitted parts' figures follow the parts, the band's ends
// follow the divide ratio and Kvco, the sampled loop is the phase-frequency detector's alone, the
// figures are each analysis's own, and the checks see what the figures show.
#include "analysis/built_loop.h"
#include "analysis/lock_time.h"
#include "analysis/loop_network.h"
#include "design/calculate.h"
#include "tests/support/design_fixture.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using namespace marrowick;
using namespace marrowick::analysis;

namespace {

BuiltLoopRequest defaultRequest(const char* filterOrder = "3rd-Order Filter") {
    BuiltLoopRequest request;
    Calculate(testing::DefaultRequest(DesignMode::FromLockTime, filterOrder), request.design);
    request.phaseFrequencyDetector = true;
    request.exact = std::string_view(filterOrder) == kThirdOrderFilter
                        ? ThirdOrderParts(request.design)
                        : SecondOrderParts(request.design);
    request.fitted = request.exact;
    return request;
}

bool hasCheck(const BuiltLoopReport& report, const char* code) {
    return std::any_of(report.checks.begin(), report.checks.end(),
                       [&](const DesignCheck& c) { return c.code == code; });
}

class BuiltLoopTest : public QObject {
    Q_OBJECT

private slots:
    void exactPartsFitted() {
        const BuiltLoopRequest request = defaultRequest();
        QVERIFY(request.design.DetectorGain > 0);
        const BuiltLoopReport report = AnalyseBuiltLoop(request);
        QVERIFY(report.exact.frequency && report.fitted.frequency);
        QCOMPARE(report.fitted.frequency->phaseMarginDeg, report.exact.frequency->phaseMarginDeg);
        QVERIFY(report.exact.settles && report.exact.lockTimeS);
        // The parts' loop locks, in a time of the order the design asked for.
        const double ratio = *report.exact.lockTimeS / request.design.LockTime;
        QVERIFY2(ratio > 0.3 && ratio < 3, qPrintable(QString::number(ratio)));
        // The record's divide ratio is Freq_stop's: that end is the fitted loop itself.
        QCOMPARE(report.stop.divideRatio, request.design.DivideRatio);
        QCOMPARE(report.stop.figures.frequency->crossoverHz, report.fitted.frequency->crossoverHz);
    }

    void bandEndsFollowTheDivideRatioAndKvco() {
        BuiltLoopRequest request = defaultRequest();
        const BuiltLoopReport same = AnalyseBuiltLoop(request);
        // Freq_start is below Freq_stop: a smaller N, more loop gain, a higher crossover.
        QVERIFY(same.start.divideRatio < same.stop.divideRatio);
        QVERIFY(same.start.figures.frequency->crossoverHz >
                same.stop.figures.frequency->crossoverHz);
        // A Kvco that falls at the start by the ratio of the divide ratios gives that end the
        // same loop gain, and so the same figures, as the other.
        request.vcoGainAtStart =
            request.design.VcoGain * same.start.divideRatio / same.stop.divideRatio;
        const BuiltLoopReport levelled = AnalyseBuiltLoop(request);
        QVERIFY(std::fabs(levelled.start.figures.frequency->crossoverHz /
                              levelled.stop.figures.frequency->crossoverHz -
                          1) < 1e-9);
    }

    void stopEndFollowsItsKvco_data() {
        QTest::addColumn<double>("kvcoFactor");
        QTest::newRow("the record's Kvco") << 1.0;
        QTest::newRow("a tenth more") << 1.1;
        QTest::newRow("a tenth less") << 0.9;
    }
    void stopEndFollowsItsKvco() {
        // Freq_stop's divide ratio is the record's: with the record's Kvco that end is the fitted
        // loop, and more Kvco is more loop gain, a higher crossover.
        QFETCH(double, kvcoFactor);
        BuiltLoopRequest request = defaultRequest();
        request.vcoGainAtStop = kvcoFactor * request.design.VcoGain;
        const BuiltLoopReport report = AnalyseBuiltLoop(request);
        QVERIFY(report.stop.figures.frequency && report.fitted.frequency);
        QCOMPARE(report.stop.vcoGain, kvcoFactor * request.design.VcoGain);
        const double stop = report.stop.figures.frequency->crossoverHz;
        const double fitted = report.fitted.frequency->crossoverHz;
        if (kvcoFactor == 1)
            QCOMPARE(stop, fitted);
        else
            QCOMPARE(stop > fitted, kvcoFactor > 1);
        QCOMPARE(report.stop.figures.lockTimeS.has_value(), report.fitted.lockTimeS.has_value());
    }

    void figuresAreEachAnalysisOnItsOwn_data() {
        QTest::addColumn<QString>("filterOrder");
        QTest::addColumn<QString>("zeta");
        for (const char* order : {"2nd-Order Filter", "3rd-Order Filter"})
            for (const char* zeta : {"0.3", "0.707", "0.95"})
                QTest::addRow("%s, zeta %s", order, zeta) << order << zeta;
    }
    void figuresAreEachAnalysisOnItsOwn() {
        // The loop's poles are worked out once for its phase and its sampled loop; each figure is
        // still the one its own analysis gives.
        QFETCH(QString, filterOrder);
        QFETCH(QString, zeta);
        LoopDesign design;
        const std::string order = filterOrder.toStdString();
        Calculate(
            testing::WithEdits(testing::DefaultRequest(DesignMode::FromLockTime, order.c_str()),
                               {"Text15=" + zeta}),
            design);
        const FilterParts parts =
            order == kThirdOrderFilter ? ThirdOrderParts(design) : SecondOrderParts(design);
        const LoopGains gains = GainsOf(design);
        const LoopContext context = ContextOf(design, true);
        const LoopFigures figures = AnalyseFigures(parts, gains, context);

        const Rational open = OpenLoop(LadderOf(parts), gains);
        const auto frequency = FindFrequencyFigures(open);
        QVERIFY(frequency && figures.frequency);
        QCOMPARE(figures.frequency->crossoverHz, frequency->crossoverHz);
        QCOMPARE(figures.frequency->crossings, frequency->crossings);
        QCOMPARE(figures.frequency->phaseMarginDeg, frequency->phaseMarginDeg);
        QCOMPARE(figures.frequency->bandwidth3dBHz, frequency->bandwidth3dBHz);
        QCOMPARE(figures.frequency->peakingDb, frequency->peakingDb);
        const auto lockTime =
            FindLockTime(ClosedLoop(open), context.freqStepHz, context.toleranceHz);
        QVERIFY(lockTime && figures.settles);
        QCOMPARE(figures.lockTimeS, lockTime);
        const auto sampled = AnalyseSampledLoop(open, 1 / context.referenceHz);
        QVERIFY(sampled && figures.sampled);
        QCOMPARE(figures.sampled->stable, sampled->stable);
        QCOMPARE(figures.sampled->maxPoleMagnitude, sampled->maxPoleMagnitude);
        QCOMPARE(figures.sampled->phaseMarginDeg, sampled->phaseMarginDeg);
    }

    void sampledLoopIsThePhaseFrequencyDetectorsAlone() {
        BuiltLoopRequest request = defaultRequest();
        QVERIFY(AnalyseBuiltLoop(request).fitted.sampled.has_value());
        request.phaseFrequencyDetector = false;
        QVERIFY(!AnalyseBuiltLoop(request).fitted.sampled.has_value());
    }

    void checksFollowTheFittedParts() {
        BuiltLoopRequest request = defaultRequest();
        QVERIFY(!hasCheck(AnalyseBuiltLoop(request), "fitted-margin-lost"));
        // Half the zero's resistor takes the margin well down.
        request.fitted.r2 /= 2;
        const BuiltLoopReport report = AnalyseBuiltLoop(request);
        QVERIFY(report.fitted.frequency->phaseMarginDeg <
                report.exact.frequency->phaseMarginDeg - 5);
        QVERIFY(hasCheck(report, "fitted-margin-lost"));
        request.fitted.c2 = -1;
        QVERIFY(hasCheck(AnalyseBuiltLoop(request), "part-not-realisable"));
    }

    void trialFiguresAreTheContinuousLoops() {
        const BuiltLoopRequest request = defaultRequest();
        const LoopContext context = ContextOf(request.design, true);
        const TrialFigures trial = AnalyseTrial({request.fitted, GainsOf(request.design)}, context);
        const BuiltLoopReport report = AnalyseBuiltLoop(request);
        QCOMPARE(*trial.phaseMarginDeg, report.fitted.frequency->phaseMarginDeg);
        QCOMPARE(*trial.lockTimeS, *report.fitted.lockTimeS);
    }
};

} // namespace

QTEST_GUILESS_MAIN(BuiltLoopTest)
#include "test_built_loop.moc"
