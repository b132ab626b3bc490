// The closed-loop gain over frequency.
#pragma once

#include "design/loop_design.h"
#include "plots/draw_surface.h"

#include <string_view>

namespace marrowick {

/// Clears and grids the closed-loop pane and, for "2nd-Order Filter" or "3rd-Order Filter",
/// draws the gain in dB over the sweep: blue above -100 dB, red from -3.5 to -2.5 dB. Leaves the
/// last computed gain in `design.LastGainSample`.
/// Blue above -100 dB, then red over it from -3.5 to -2.5 dB (both included); nothing otherwise.
SampleColours ClosedLoopSampleColours(double gain);

void DrawClosedLoopGain(DrawSurface& surface, LoopDesign& design, std::string_view filterOrder);

} // namespace marrowick
