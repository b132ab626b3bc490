// The window's default inputs, lock time given, as the benchmarks calculate them.
#pragma once

#include "design/calculate.h"

namespace marrowick::bench {

inline CalculateRequest defaultRequest(const char* filterOrder = "2nd-Order Filter") {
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
    request.mode = DesignMode::FromLockTime;
    request.filterOrder = filterOrder;
    request.detectorType = "PFD:  -2pi <-----> +2pi";
    return request;
}

} // namespace marrowick::bench
