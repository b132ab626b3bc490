// The checks of Calculate's inputs: the chain of general parameters, the given lock time or
// bandwidth, and the guards that keep the lock-time relation defined.
#pragma once

#include "design/calculate.h"

#include <optional>

namespace marrowick {

/// Reads the seven general parameters into `design` in their fixed order, each stored before its
/// tests run; stops at the first failed test.
std::optional<InputProblem> RunCheckChain(const CalculateRequest& request, LoopDesign& design);

/// Reads the quantity the user gives by `request.mode` (LockTime or Bandwidth3dB), stored first.
std::optional<InputProblem> CheckGivenQuantity(const CalculateRequest& request, LoopDesign& design);

/// Refuses a zero frequency jump and a negative frequency error, for which the lock-time
/// relation has no value.
std::optional<InputProblem> CheckJumpAndTolerance(const LoopDesign& design);

} // namespace marrowick
