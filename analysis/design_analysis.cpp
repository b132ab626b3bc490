#include "analysis/design_analysis.h"

#include "design/constants.h"
#include "design/second_order.h"
#include "design/third_order.h"

#include <cmath>
#include <limits>

namespace marrowick::analysis {

namespace {

FormulaFigures formulaFiguresOf(const LoopDesign& design, bool thirdOrder) {
    FormulaFigures formula;
    formula.crossoverHz = design.NaturalFreq / (2 * kPi);
    formula.phaseMarginDeg =
        thirdOrder ? ThirdOrderPhaseMargin(design) : SecondOrderPhaseMargin(design);
    formula.bandwidth3dBHz = design.Bandwidth3dB;
    formula.lockTimeS = design.LockTime;
    return formula;
}

FilterParts seriesParts(const FilterParts& parts, const std::optional<ESeries>& series) {
    if (!series)
        return parts;
    FilterParts rounded = parts;
    for (const NamedPart& part : NamedParts(parts))
        SetPartValue(rounded, part.name, NearestStandardValue(part.value, *series));
    return rounded;
}

} // namespace

DesignAnalysis AnalyseDesign(const LoopDesign& design, bool thirdOrder, bool phaseFrequencyDetector,
                             const AnalysisInputs& inputs) {
    DesignAnalysis analysis =
        AnalyseParts(design, thirdOrder ? ThirdOrderParts(design) : SecondOrderParts(design),
                     formulaFiguresOf(design, thirdOrder), phaseFrequencyDetector, inputs);
    analysis.thirdOrder = thirdOrder;
    return analysis;
}

DesignAnalysis AnalyseParts(const LoopDesign& design, const FilterParts& exact,
                            const FormulaFigures& formula, bool phaseFrequencyDetector,
                            const AnalysisInputs& inputs) {
    DesignAnalysis analysis;
    analysis.thirdOrder = exact.thirdOrder;
    analysis.phaseFrequencyDetector = phaseFrequencyDetector;
    analysis.formula = formula;
    analysis.exact = exact;
    analysis.series = seriesParts(analysis.exact, inputs.series);
    analysis.fitted = analysis.series;
    // A board may carry more sections than the design: an R-C pair fitted beyond the design's
    // last section adds one (a margin design of a higher order, fitted over this one).
    const auto given = [&](std::string_view name) {
        return inputs.fit.contains(name);
    };
    FilterParts& fitted = analysis.fitted;
    fitted.thirdOrder = fitted.thirdOrder || (given("R3") && given("C3"));
    fitted.fourthOrder = fitted.thirdOrder && (fitted.fourthOrder || (given("R4") && given("C4")));
    for (const auto& [name, value] : inputs.fit) {
        if (IsPartOf(name, fitted.order()))
            SetPartValue(fitted, name, value);
        else
            analysis.unusedFits.push_back(name);
    }
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    for (const NamedPart& part : NamedParts(fitted)) {
        const bool designed = IsPartOf(part.name, analysis.exact.order());
        analysis.parts.push_back({part.name, part.name[0] == 'C',
                                  designed ? PartValue(analysis.exact, part.name) : kNone,
                                  designed ? PartValue(analysis.series, part.name) : kNone,
                                  part.value, given(part.name)});
    }

    BuiltLoopRequest request;
    request.design = design;
    request.phaseFrequencyDetector = phaseFrequencyDetector;
    request.exact = analysis.exact;
    request.fitted = analysis.fitted;
    request.vcoGainAtStart = inputs.vcoGainAtStart;
    request.vcoGainAtStop = inputs.vcoGainAtStop;
    request.marginThresholdDeg = MarginLimit(inputs);
    request.lockTimeLimitS = inputs.requirements.lockTimeS;
    request.peakingLimitDb = inputs.requirements.peakingDb;
    analysis.report = AnalyseBuiltLoop(request);
    return analysis;
}

std::optional<double> LockTimeRatio(const LoopFigures& figures, const FormulaFigures& formula) {
    if (!figures.lockTimeS || !(formula.lockTimeS > 0))
        return std::nullopt;
    return *figures.lockTimeS / formula.lockTimeS;
}

MonteCarloRequest MonteCarloRequestOf(const LoopDesign& design, const DesignAnalysis& analysis,
                                      const AnalysisInputs& inputs) {
    MonteCarloRequest request;
    request.fitted = Board{analysis.fitted, GainsOf(design)};
    request.tolerances = inputs.tolerances;
    request.trials = inputs.monteCarloTrials;
    request.seed = inputs.seed;
    request.generator = inputs.generator;
    request.lockTimeLimitS = inputs.requirements.lockTimeS;
    request.peakingLimitDb = inputs.requirements.peakingDb;
    request.marginThresholdDeg = MarginLimit(inputs);
    return request;
}

MonteCarloResult RunDesignMonteCarlo(const LoopDesign& design, const MonteCarloRequest& request,
                                     const std::function<void(std::size_t)>& progress,
                                     const std::atomic<bool>* cancel) {
    const LoopContext context = ContextOf(design, false);
    return RunMonteCarlo(
        request, [&](const Board& board) { return AnalyseTrial(board, context); }, progress,
        cancel);
}

} // namespace marrowick::analysis
