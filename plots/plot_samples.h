// The samples a plot draws, in physical units, for exporting them.
#pragma once

#include "design/loop_design.h"
#include "plots/plot_kind.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace marrowick {

struct SampleTable {
    std::vector<std::string> columns;
    std::vector<double> cells; ///< row after row; NaN where that row plots nothing in a column
    std::size_t rowCount() const { return columns.empty() ? 0 : cells.size() / columns.size(); }
    double at(std::size_t row, std::size_t column) const {
        return cells[row * columns.size() + column];
    }
};

/// Each plotted sample in drawing order, one row each:
/// - closed loop: frequency_hz, gain_db (the samples the pane shows);
/// - open loop: frequency_hz, gain_db, phase_deg (the phase itself, which the pane shows
///   shifted up by 90 degrees);
/// - settling: time_s, frequency_error_hz, upper_envelope_hz, lower_envelope_hz, at the times
///   the pane samples (thinned, like the pane, on time scales past a second).
/// The settling plot needs `design.TimeScale` checked first, and sets `design.TimeSpan` as the
/// pane does; the closed loop sets `design.LastGainSample`.
SampleTable PlottedSamples(PlotKind kind, LoopDesign& design, std::string_view filterOrder);

} // namespace marrowick
