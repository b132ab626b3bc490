// The axis numbers and captions the window puts on its plot panes, and the settling pane's
// time-scale box: one table, from which the window makes its labels and a figure for a report
// draws them, so the two cannot drift apart.
#pragma once

#include "plots/plot_kind.h"

#include <QFont>
#include <QRect>

#include <cstdint>
#include <span>
#include <string_view>

namespace marrowick {

/// A rectangle on a pane in twips (1/1440 inch, 15 to a pixel), relative to the pane.
struct PaneTwips {
    int left;
    int top;
    int width;
    int height;
};

enum class PaneLabelFace {
    Sans,          ///< SansFace()
    CondensedSans, ///< CondensedSansFace(): "100K", which would just overflow its rectangle
};

struct PaneLabel {
    std::string_view name; ///< the label's objectName
    std::string_view text; ///< plain Latin-1 text
    PaneTwips place;
    PaneLabelFace face = PaneLabelFace::Sans;
};

/// Every pane label's text colour, written 0xBBGGRR as the window's colours are: black.
inline constexpr std::uint32_t kPaneLabelColour = 0x000000;

/// The pane's labels in the order the window makes them (a later one stacks above an earlier).
std::span<const PaneLabel> PaneLabels(PlotKind kind);

QFont PaneLabelFont(PaneLabelFace face);

/// The settling pane's time-scale box, a right-aligned line edit on light grey, in the window's
/// standard face; its "ms" is a label of the table.
inline constexpr std::string_view kTimeScaleBoxName = "Text19";
inline constexpr PaneTwips kTimeScaleBoxPlace{6120, 2640, 375, 285};
inline constexpr std::uint32_t kTimeScaleBoxColour = 0xC0C0C0;

/// A twips rectangle in the pane's pixels. Its edges are rounded to the nearest pixel, not its
/// size, as the window's layout rounds every control's.
QRect PanePixels(const PaneTwips& twips);

} // namespace marrowick
