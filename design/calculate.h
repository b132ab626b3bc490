// Calculate: the check chain, the given-quantity check and the synthesis of the chosen filter,
// in their fixed order.
#pragma once

#include "design/calculate_types.h"
#include "design/loop_design.h"

#include <string_view>

namespace marrowick {

/// Runs Calculate on `design`, storing each value before it is checked. A failure stops there
/// and undoes nothing in `design`; no result box is written then.
CalculateOutcome Calculate(const CalculateRequest& request, LoopDesign& design);

/// The detector a detector list's text names.
DetectorKind DetectorKindOf(std::string_view detectorType);

} // namespace marrowick
