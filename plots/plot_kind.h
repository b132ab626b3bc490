// Which plot a plot button stands for.
#pragma once

namespace marrowick {

enum class PlotKind {
    ClosedLoopPlot, ///< "Closed-Loop Gain", pane Picture19, frame Picture28
    SettlingPlot,   ///< "LockTime", pane Picture25, frame Picture29
    OpenLoopPlot,   ///< "Phase Margin", pane Picture24, frame Picture30
};

} // namespace marrowick
