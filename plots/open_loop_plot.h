// The open-loop gain and phase over frequency.
#pragma once

#include "design/loop_design.h"
#include "plots/draw_surface.h"

#include <string_view>
#include <vector>

namespace marrowick {

/// Blue below +100 dB, then light grey over it below -100 dB; nothing from +100 dB up.
SampleColours OpenLoopGainSampleColours(double gain);

struct OpenLoopSample {
    double gain = 0;         ///< dB
    double shiftedPhase = 0; ///< the phase in degrees shifted up by 90, as the pane shows it
};

/// The open-loop gain (the same for both filter orders) and phase at each sample of the sweep,
/// whose lag term is the second order's T1 or the third order's T1 + T3; none for any other
/// filter-order text.
std::vector<OpenLoopSample> OpenLoopSamples(const LoopDesign& design, std::string_view filterOrder);

/// Clears and grids the open-loop pane and draws the gain in its colours, then the phase in
/// green where it has a value, so the phase margin reads off at the 0 dB crossing.
void DrawOpenLoopGainAndPhase(DrawSurface& surface, const LoopDesign& design,
                              std::string_view filterOrder);

} // namespace marrowick
