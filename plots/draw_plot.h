// The one dispatch from a plot button's kind to the plot it draws, for every front end.
#pragma once

#include "design/loop_design.h"
#include "plots/draw_surface.h"
#include "plots/plot_kind.h"

#include <functional>
#include <string_view>

namespace marrowick {

/// Draws the plot of `kind` onto `surface` from `design` as it stands, for the filter order the
/// list shows. The settling plot needs `design.TimeScale` checked first and runs `hideBusySquare`
/// where its busy square goes away; the other plots ignore it.
void DrawPlot(PlotKind kind, DrawSurface& surface, LoopDesign& design, std::string_view filterOrder,
              const std::function<void()>& hideBusySquare = {});

} // namespace marrowick
