// The texts the window's boxes and lists hold when it opens: the defaults of every front end.
#pragma once

#include "design/calculate.h"
#include "design/constants.h"

#include <string_view>

namespace marrowick {

/// The window's inputs at load, with no design mode chosen yet.
inline CalculateRequest DefaultInputs() {
    CalculateRequest request;
    request.dampingFactor = "0.707";
    request.freqTolerance = "1000";
    request.chargePump = "2500";
    request.refFreq = "1000";
    request.vcoStartFreq = "2400";
    request.vcoStopFreq = "2500";
    request.vcoGain = "115";
    request.lockTime = "0.13762";
    request.bandwidth = "32.65";
    request.filterOrder = kSecondOrderFilter;
    request.detectorType = kPfdDetector;
    return request;
}

/// The settling plot's time scale at load, ms.
inline constexpr std::string_view kDefaultTimeScale = "0.5";

} // namespace marrowick
