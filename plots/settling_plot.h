// The frequency error after the jump, settling over the user's time scale.
#pragma once

#include "design/loop_design.h"
#include "plots/draw_surface.h"

#include <functional>
#include <string_view>

namespace marrowick {

/// Up to this span (s), 2,000,000 samples a pass, every sample, grid line and tick is drawn where
/// its accumulated counter puts it; beyond, the passes and the vertical grid are thinned to the
/// pane's resolution.
struct SettlingLimits {
    double longestExactSpan = 1.0;
    /// The curves' exponentials, sines and cosines through the vector math, each value kept
    /// only where it lands on the scalar value's pixel; off, every value is std::exp's, std::sin's
    /// and std::cos's to the bit, as a table of the samples needs.
    bool vectorMath = true;
};

/// Sets `design.TimeSpan`, the pane's coordinates and grid, and draws the two decay envelopes and
/// the response; `hideBusySquare`, if given, runs after the second-order curves and before the
/// third-order ones, as the busy square on the button is hidden then.
void DrawSettling(DrawSurface& surface, LoopDesign& design, std::string_view filterOrder,
                  const std::function<void()>& hideBusySquare, const SettlingLimits& limits = {});

} // namespace marrowick
