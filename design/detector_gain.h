// The phase-detector gain by detector type.
#pragma once

#include "design/loop_design.h"

#include <string_view>

namespace marrowick {

/// Sets `design.DetectorGain` from the charge-pump current for the detector whose list entry
/// equals `detectorType` exactly; any other text leaves the gain as it was.
void ApplyDetectorGain(std::string_view detectorType, LoopDesign& design);

} // namespace marrowick
