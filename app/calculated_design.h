// What the main window hands the Analysis window after a Calculate whose design is complete.
#pragma once

#include "design/loop_design.h"

#include <string>

namespace marrowick {

struct CalculatedDesign {
    LoopDesign design; ///< a copy of the record; the record stays the main window's alone
    bool thirdOrder = false;
    bool phaseFrequencyDetector = false;
    std::string filterOrder;    ///< the list's text, for the formula curves
    std::string detectorType;   ///< the detector list's text, as the page names it
    bool lockTimeGiven = false; ///< the design was given its lock time (Text16), not its bandwidth
};

} // namespace marrowick
