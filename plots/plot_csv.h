// A plot's samples as CSV, written one way for the window's export and the tool's.
#pragma once

#include "plots/plot_samples.h"

#include <string>

namespace marrowick {

/// A header line of the table's columns and in_pane, then a line a row: each value with
/// seventeen significant digits, which read back to the very double that was computed, and a
/// full stop for the point whatever the locale; a cell without a finite value empty; in_pane 1
/// or 0.
std::string PlotCsvText(const SampleTable& table);

} // namespace marrowick
