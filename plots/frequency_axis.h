// The logarithmic frequency axis of the closed- and open-loop panes, and its sweep.
#pragma once

#include <vector>

namespace marrowick {

/// The common logarithm as ln(v) / ln(10), which is what the axis and the curves are defined by.
double Log10(double value);

struct SweepSample {
    double frequency; ///< Hz
    double x;         ///< 10 * log10(frequency / 1 Hz)
};

/// The 5,010 samples from 10^0.1 Hz to 1 MHz, in their order: for each decade offset d
/// (0, 0.01, ... accumulated) each fraction t (0.1, 0.2, ... accumulated), f = 10^(d + t).
/// Most abscissae repeat up to ten times. Computed once.
const std::vector<SweepSample>& FrequencySweep();

} // namespace marrowick
