// The two frequency panes' coordinates and grids.
#pragma once

#include "plots/draw_surface.h"

namespace marrowick {

enum class FrequencyPane {
    ClosedLoop, ///< +30 to -110 dB, grid +20 to -100 dB with the -3 dB line
    OpenLoop,   ///< +120 to -120, grid +100 to -100 with the phase reference lines
};

UserCoordinates FrequencyPaneCoordinates(FrequencyPane pane);

/// Sets the pane's coordinates, clears it, sets the pen to 1 pixel and draws its grid; later
/// lines cover earlier ones, so the order of the steps is part of the picture.
void PrepareFrequencyPane(DrawSurface& surface, FrequencyPane pane);

} // namespace marrowick
