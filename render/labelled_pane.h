// A plot pane as a figure for a report: the pane's picture with the axis numbers and captions the
// window shows on it (the labels, in the window's faces at the window's places, and on the
// settling pane its time scale in milliseconds), drawn at a chosen scale. A crop of the picture
// at scale 1 is the window's own grab of the pane, label for label.
#pragma once

#include "design/loop_design.h"
#include "plots/plot_kind.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <string_view>

class QPainter;

namespace marrowick {

/// The scales a figure may be drawn at.
inline constexpr int kSmallestFigureScale = 1;
inline constexpr int kLargestFigureScale = 4;

/// What the settling pane shows in its time-scale box beside "ms" (the box's text).
struct PaneFigureText {
    QString timeScale;
};

/// The pane of `kind` drawn as its button draws it, with its labels, `scale` times the window's
/// size in pixels (kSmallestFigureScale to kLargestFigureScale). For the settling plot,
/// `design.TimeScale` must have passed its check.
QImage DrawLabelledPanePicture(PlotKind kind, LoopDesign& design, std::string_view filterOrder,
                               const PaneFigureText& text, int scale = 1);

/// The same figure drawn with `painter` in the pane's pixels at the painter's origin, a unit a
/// pixel: the plot through a PainterSurface, as vector lines, and the labels as their glyphs'
/// outlines (text_outline.h), so a vector page (the report's PDF) holds no picture of it and
/// no text of its own. The painter's state is kept.
void DrawLabelledPane(QPainter& painter, PlotKind kind, LoopDesign& design,
                      std::string_view filterOrder, const PaneFigureText& text);

/// The same figure as SVG: the curves and grid as vector lines, the labels as text, sized
/// `scale` times the window's pane.
QByteArray LabelledPaneSvg(PlotKind kind, LoopDesign& design, std::string_view filterOrder,
                           const PaneFigureText& text, int scale = 1);

} // namespace marrowick
