// The samples a plot computes, in physical units, each marked with whether its pane shows it,
// for exporting them.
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
    std::vector<double> cells; ///< row after row; NaN where a sample has no finite value
    /// One a row: whether the pane shows every value of the row where it lies, inside the
    /// picture and in its curve's colour (see PlottedSamples).
    std::vector<bool> inPane;
    std::size_t rowCount() const { return columns.empty() ? 0 : cells.size() / columns.size(); }
    double at(std::size_t row, std::size_t column) const {
        return cells[row * columns.size() + column];
    }
};

/// Every sample a plot computes, in drawing order, one row each, those the pane cannot show
/// included:
/// - closed loop: frequency_hz, gain_db; in the pane where the gain is drawn (above -100 dB)
///   inside the picture (up to +30 dB);
/// - open loop: frequency_hz, gain_db, phase_deg (the phase itself, which the pane shows
///   shifted up by 90 degrees); in the pane where the gain lies from -100 dB to below +100 dB
///   (above it the pane draws nothing, below it covers the curve in light grey) and the phase
///   has a value;
/// - settling: time_s, frequency_error_hz, upper_envelope_hz, lower_envelope_hz, at the times
///   the pane samples (thinned, like the pane, on time scales past a second); in the pane where
///   the error and both envelopes lie inside the picture (within +-6 kHz).
/// The settling plot needs `design.TimeScale` checked first, and sets `design.TimeSpan` as the
/// pane does; the closed loop sets `design.LastGainSample`.
SampleTable PlottedSamples(PlotKind kind, LoopDesign& design, std::string_view filterOrder);

} // namespace marrowick
