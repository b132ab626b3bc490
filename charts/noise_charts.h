// The noise charts as plain data, drawn by the window with Qt Charts and written by the tool as
// pictures and CSV: the output phase noise source by source with their total, and the integrated
// jitter against the loop bandwidth.
#pragma once

#include "analysis/bandwidth_sweep.h"
#include "analysis/phase_noise.h"
#include "charts/chart_data.h"

#include <string>

namespace marrowick::charts {

/// "phase-noise": a curve per contribution and the total (dBc/Hz against offset, log), the
/// integration band's ends as marks.
ChartData PhaseNoiseChart(const analysis::NoiseAnalysis& noise,
                          const analysis::NoiseInputs& inputs);

/// "jitter-sweep": the rms jitter (fs) against the formulas' -3 dB bandwidth (log), the design's
/// own bandwidth and the least jitter's as marks.
ChartData JitterSweepChart(const analysis::BandwidthSweep& sweep, double designBandwidth3dBHz);

/// The spectrum as CSV, a column per contribution: a heading "offset_hz,reference,chip,vco,R2
/// [,R3],total", then a line per offset at full precision, a cell empty where its source has no
/// noise.
std::string PhaseNoiseCsv(const analysis::NoiseAnalysis& noise);

} // namespace marrowick::charts
