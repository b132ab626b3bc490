// Calculate: the check chain, then the synthesis that the filter-order list names.
#include "design/calculate.h"

#include "design/constants.h"
#include "design/input_checks.h"
#include "design/second_order.h"
#include "design/third_order.h"

namespace marrowick {

CalculateOutcome Calculate(const CalculateRequest& request, LoopDesign& design) {
    CalculateOutcome outcome;
    if ((outcome.problem = RunCheckChain(request, design)))
        return outcome;

    outcome.plotsEnabled = true;
    if (request.filterOrder == kSecondOrderFilter)
        SynthesizeSecondOrder(request, design, outcome);
    else if (request.filterOrder == kThirdOrderFilter)
        SynthesizeThirdOrder(request, design, outcome);
    // Any other text, typed into the list, ends Calculate here with no result.
    return outcome;
}

} // namespace marrowick
