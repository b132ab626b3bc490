// Calculate's step order: the check chain, the plot buttons, the filter order's drawing, the
// divide ratio and the jump, the given quantity and its guards, then the filter's formulas.
#include "design/calculate.h"

#include "design/constants.h"
#include "design/input_checks.h"
#include "design/second_order.h"
#include "design/third_order.h"

namespace marrowick {

DetectorKind DetectorKindOf(std::string_view detectorType) {
    return detectorType == kExorDetector         ? DetectorKind::Exor
           : detectorType == kJkFlipFlopDetector ? DetectorKind::JkFlipFlop
           : detectorType == kPfdDetector        ? DetectorKind::PhaseFrequency
                                                 : DetectorKind::Other;
}

CalculateOutcome Calculate(const CalculateRequest& request, LoopDesign& design) {
    CalculateOutcome outcome;
    outcome.detector = DetectorKindOf(request.detectorType);
    if ((outcome.problem = RunCheckChain(request, design)))
        return outcome;
    outcome.plotsEnabled = true;

    const bool secondOrder = request.filterOrder == kSecondOrderFilter;
    if (!secondOrder && request.filterOrder != kThirdOrderFilter)
        return outcome; // any other text, typed into the list, ends Calculate with no result
    outcome.drawing = secondOrder ? FilterDrawing::SecondOrder : FilterDrawing::ThirdOrder;
    design.DivideRatio = design.VcoStopFreq / design.RefFreq;
    design.FreqStep = design.VcoStopFreq - design.VcoStartFreq;

    if (request.mode == DesignMode::Unset)
        return outcome;
    if ((outcome.problem = CheckGivenQuantity(request, design)))
        return outcome;
    if ((outcome.problem = CheckJumpAndTolerance(design)))
        return outcome;

    const SynthesisOutcome synthesis =
        secondOrder ? SynthesizeSecondOrder(request.mode, request.detectorType, design)
                    : SynthesizeThirdOrder(request.mode, request.detectorType, design);
    if (synthesis.finite) {
        outcome.results = synthesis.results;
        outcome.complete = true;
    } else
        outcome.problem = InputProblem{"", "These Values Give No Filter!"};
    return outcome;
}

} // namespace marrowick
