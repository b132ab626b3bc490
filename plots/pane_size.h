// The size of a plot pane's picture: 6975 x 5055 twips on the window, one pixel for each 15
// twips, whatever the screen's scale.
#pragma once

namespace marrowick {

inline constexpr int kPaneColumns = 465;
inline constexpr int kPaneRows = 337;

} // namespace marrowick
