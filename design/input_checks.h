// The checks of the window's inputs: Calculate's chain of general parameters, the given lock time
// or bandwidth, the guards that keep the lock-time relation defined, and the settling plot's time
// scale.
#pragma once

#include "design/calculate_types.h"
#include "design/loop_design.h"

#include <optional>
#include <string_view>

namespace marrowick {

/// Reads the seven general parameters into `design` in their fixed order, each stored before its
/// tests run; stops at the first failed test.
std::optional<InputProblem> RunCheckChain(const CalculateRequest& request, LoopDesign& design);

/// Reads the quantity the user gives by `request.mode` (LockTime or Bandwidth3dB), stored first.
std::optional<InputProblem> CheckGivenQuantity(const CalculateRequest& request, LoopDesign& design);

/// Refuses a zero frequency jump and a negative frequency error, for which the lock-time
/// relation has no value.
std::optional<InputProblem> CheckJumpAndTolerance(const LoopDesign& design);

/// Reads the time scale (ms) into `design.TimeScale`, stored before it is tested.
std::optional<InputProblem> CheckTimeScale(std::string_view text, LoopDesign& design);

} // namespace marrowick
