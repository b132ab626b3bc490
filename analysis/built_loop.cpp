#include "analysis/built_loop.h"

#include "analysis/lock_time.h"
#include "analysis/loop_network.h"

#include <complex>
#include <vector>

namespace marrowick::analysis {

namespace {

bool same(const LoopGains& a, const LoopGains& b) {
    return a.detectorGain == b.detectorGain && a.vcoGain == b.vcoGain &&
           a.divideRatio == b.divideRatio;
}

} // namespace

LoopContext ContextOf(const LoopDesign& design, bool phaseFrequencyDetector) {
    return {design.FreqStep, design.FreqTolerance, design.RefFreq, phaseFrequencyDetector};
}

LoopFigures AnalyseFigures(const FilterParts& parts, const LoopGains& gains,
                           const LoopContext& context) {
    LoopFigures figures;
    const Rational open = OpenLoop(LadderOf(parts), gains);
    // G's poles serve its phase and its sampled loop alike.
    const std::vector<std::complex<double>> poles = open.den.roots();
    figures.frequency = FindFrequencyFigures(open, poles);
    if (const auto response = SolveStepResponse(ClosedLoop(open), context.freqStepHz)) {
        figures.settles = true;
        figures.lockTimeS = FindLockTime(*response, context.toleranceHz);
    }
    if (context.sampledDetector)
        figures.sampled = AnalyseSampledLoop(open, poles, 1 / context.referenceHz);
    return figures;
}

TrialFigures AnalyseTrial(const Board& board, const LoopContext& context) {
    // The tolerance runs need no sampled loop.
    LoopContext continuous = context;
    continuous.sampledDetector = false;
    const LoopFigures f = AnalyseFigures(board.parts, board.gains, continuous);
    TrialFigures trial;
    if (f.frequency) {
        trial.crossoverHz = f.frequency->crossoverHz;
        trial.phaseMarginDeg = f.frequency->phaseMarginDeg;
        trial.bandwidth3dBHz = f.frequency->bandwidth3dBHz;
        trial.peakingDb = f.frequency->peakingDb;
    }
    trial.lockTimeS = f.lockTimeS;
    return trial;
}

BuiltLoopReport AnalyseBuiltLoop(const BuiltLoopRequest& request) {
    const LoopDesign& design = request.design;
    const LoopContext context = ContextOf(design, request.phaseFrequencyDetector);
    const LoopGains gains = GainsOf(design);

    // The fitted parts are often the exact ones, and the record's divide ratio and Kvco are one
    // end of the band's: a loop already analysed is not analysed again.
    BuiltLoopReport report;
    report.exact = AnalyseFigures(request.exact, gains, context);
    report.fitted = request.fitted == request.exact
                        ? report.exact
                        : AnalyseFigures(request.fitted, gains, context);

    const auto bandEnd = [&](double divideRatio, std::optional<double> vcoGain) {
        LoopGains end = gains;
        end.divideRatio = divideRatio;
        end.vcoGain = vcoGain.value_or(gains.vcoGain);
        return BandEnd{end.divideRatio, end.vcoGain,
                       same(end, gains) ? report.fitted
                                        : AnalyseFigures(request.fitted, end, context)};
    };
    report.start = bandEnd(design.VcoStartFreq / design.RefFreq, request.vcoGainAtStart);
    report.stop = bandEnd(design.DivideRatio, request.vcoGainAtStop);

    CheckInputs checks;
    checks.fitted = request.fitted;
    checks.referenceHz = design.RefFreq;
    checks.marginThresholdDeg = request.marginThresholdDeg;
    checks.lockTimeS = report.fitted.lockTimeS;
    checks.lockTimeLimitS = request.lockTimeLimitS;
    checks.peakingLimitDb = request.peakingLimitDb;
    if (const auto& f = report.fitted.frequency) {
        checks.crossoverHz = f->crossoverHz;
        checks.crossings = f->crossings;
        checks.phaseMarginDeg = f->phaseMarginDeg;
        checks.peakingDb = f->peakingDb;
    }
    if (const auto& e = report.exact.frequency)
        checks.designPhaseMarginDeg = e->phaseMarginDeg;
    if (report.fitted.sampled)
        checks.sampled = SampledCheckInputs{report.fitted.sampled->stable,
                                            report.fitted.sampled->phaseMarginDeg};
    report.checks = DesignChecks(checks);
    return report;
}

} // namespace marrowick::analysis
