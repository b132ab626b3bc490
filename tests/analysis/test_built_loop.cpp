// The loop as built, all at once: the fitted parts' figures follow the parts, the band's ends
// follow the divide ratio and Kvco, the sampled loop is the phase-frequency detector's alone, and
// the checks see what the figures show.
#include "analysis/built_loop.h"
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
    Calculate(testing::defaultRequest(DesignMode::FromLockTime, filterOrder), request.design);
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
        const TrialFigures trial =
            TrialFiguresOf({request.fitted, GainsOf(request.design)}, context);
        const BuiltLoopReport report = AnalyseBuiltLoop(request);
        QCOMPARE(*trial.phaseMarginDeg, report.fitted.frequency->phaseMarginDeg);
        QCOMPARE(*trial.lockTimeS, *report.fitted.lockTimeS);
    }
};

} // namespace

QTEST_GUILESS_MAIN(BuiltLoopTest)
#include "test_built_loop.moc"
