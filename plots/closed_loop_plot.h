// The closed-loop gain over frequency.
#pragma once

#include "design/loop_design.h"
#include "plots/draw_surface.h"

#include <string_view>
#include <vector>

namespace marrowick {

/// Blue above -100 dB, then red over it from -3.5 to -2.5 dB (both included); nothing otherwise.
SampleColours ClosedLoopSampleColours(double gain);

/// The gain in dB at each sample of the sweep, for "2nd-Order Filter" or "3rd-Order Filter";
/// none for any other text.
std::vector<double> ClosedLoopGains(const LoopDesign& design, std::string_view filterOrder);

/// Clears and grids the closed-loop pane and draws those gains in their colours. Leaves the last
/// computed gain in `design.LastGainSample`.
void DrawClosedLoopGain(DrawSurface& surface, LoopDesign& design, std::string_view filterOrder);

} // namespace marrowick
