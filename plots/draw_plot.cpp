// The plot dispatch.
#include "plots/draw_plot.h"

#include "plots/closed_loop_plot.h"
#include "plots/open_loop_plot.h"
#include "plots/settling_plot.h"

namespace marrowick {

void DrawPlot(PlotKind kind, DrawSurface& surface, LoopDesign& design, std::string_view filterOrder,
              const std::function<void()>& hideBusySquare) {
    switch (kind) {
    case PlotKind::ClosedLoopPlot:
        DrawClosedLoopGain(surface, design, filterOrder);
        return;
    case PlotKind::SettlingPlot:
        DrawSettling(surface, design, filterOrder, hideBusySquare);
        return;
    case PlotKind::OpenLoopPlot:
        DrawOpenLoopGainAndPhase(surface, design, filterOrder);
        return;
    }
}

} // namespace marrowick
