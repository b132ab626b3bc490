// The window's default inputs, lock time given, as the benchmarks calculate them.
#pragma once

#include "design/default_inputs.h"

namespace marrowick::bench {

inline CalculateRequest DefaultRequest(const char* filterOrder = "2nd-Order Filter") {
    CalculateRequest request = DefaultInputs();
    request.mode = DesignMode::FromLockTime;
    request.filterOrder = filterOrder;
    return request;
}

} // namespace marrowick::bench
