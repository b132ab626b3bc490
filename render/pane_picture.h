// The plot panes' pictures, made one way wherever they are made: in the window's panes and in the
// command-line tool's image files.
#pragma once

#include "design/loop_design.h"
#include "plots/pane_size.h"
#include "plots/plot_kind.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <string_view>

namespace marrowick {

inline constexpr QSize kPanePictureSize{kPaneColumns, kPaneRows};

/// The closed-loop pane is light grey; the other two show the toolkit's face colour.
QColor PaneBackground(PlotKind kind);

/// The colour of lines drawn without one (the settling plot's ticks).
QColor PaneForeground();

/// A pane's picture before anything is drawn on it.
QImage BlankPanePicture(PlotKind kind);

/// The picture the window's pane shows after its button is pressed: the same drawing code on
/// the same kind of surface. For the settling plot, `design.TimeScale` must have passed its
/// check.
QImage DrawPanePicture(PlotKind kind, LoopDesign& design, std::string_view filterOrder);

} // namespace marrowick
