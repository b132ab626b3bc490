// The open-loop gain and phase over frequency.
#pragma once

#include "design/loop_design.h"
#include "plots/draw_surface.h"

#include <string_view>

namespace marrowick {

/// Clears and grids the open-loop pane and, for "2nd-Order Filter" or "3rd-Order Filter", draws
/// the gain in dB (blue below +100 dB, light grey over-paint below -100 dB), then the phase in
/// degrees shifted up by 90 (green), so the phase margin reads off at the 0 dB crossing.
/// Blue below +100 dB, then light grey over it below -100 dB; nothing from +100 dB up.
SampleColours OpenLoopGainSampleColours(double gain);

void DrawOpenLoopGainAndPhase(DrawSurface& surface, const LoopDesign& design,
                              std::string_view filterOrder);

} // namespace marrowick
