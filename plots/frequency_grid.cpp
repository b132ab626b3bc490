// The frequency panes' grids, drawn in a fixed order: horizontal lines, the 0 dB axis, the ticks,
// the reference lines, then the vertical lines over all of them.
#include "plots/frequency_grid.h"

#include "plots/frequency_axis.h"

namespace marrowick {

namespace {

/// The y of the grid's top line.
double gridTop(FrequencyPane pane) {
    return pane == FrequencyPane::ClosedLoop ? 20 : 100;
}

void horizontalLines(DrawSurface& surface, double top, double step, double length) {
    // The steps are whole numbers or 2.5, so the counter reaches -100 exactly.
    for (double y = top; y >= -100; y -= step)
        surface.line(0, y, length, y, kGridGrey);
}

} // namespace

UserCoordinates FrequencyPaneCoordinates(FrequencyPane pane) {
    if (pane == FrequencyPane::ClosedLoop)
        return {-5, 30, 70, -140};
    return {-5, 120, 70, -240};
}

void PrepareFrequencyPane(DrawSurface& surface, FrequencyPane pane) {
    const double top = gridTop(pane);
    surface.setUserCoordinates(FrequencyPaneCoordinates(pane));
    surface.clear();
    surface.setPenWidth(1);

    if (pane == FrequencyPane::ClosedLoop)
        surface.line(0, -3, 60, -3, kReferenceDarkGreen);
    horizontalLines(surface, top, 10, 60);
    surface.line(-1, 0, 60, 0, kAxisDarkGrey);
    horizontalLines(surface, top, 5, 2);
    horizontalLines(surface, top, 2.5, 1);
    if (pane == FrequencyPane::OpenLoop) {
        surface.line(30, 0, 60, 0, kReferenceDarkGreen);
        surface.line(0, -45, 60, -45, kReferenceDarkGreen);
        surface.line(0, -90, 60, -90, kReferenceDarkGreen);
    }
    // The lines at 1 to 10 times each power of ten; the decade lines come twice, once here.
    for (int decade = -10; decade <= 40; decade += 10)
        for (int m = 10; m <= 100; m += 10) {
            const double x = decade + 10 * Log10(m);
            surface.line(x, -100, x, top, kGridGrey);
        }
    for (int x = 0; x <= 60; x += 10)
        surface.line(x, -100, x, top, kAxisDarkGrey);
}

} // namespace marrowick
