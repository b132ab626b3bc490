// A design by margin analysed as the window's is: its parts are the exact ones, rounded to the
// series and fitted over as AnalyseDesign rounds and fits the window's, the loop as built from
// them, and the bandwidth sweep redone by margin at other crossovers.
#pragma once

#include "analysis/bandwidth_sweep.h"
#include "analysis/design_analysis.h"
#include "analysis/margin_design.h"
#include "design/loop_design.h"

namespace marrowick::document {

/// `margin` analysed on the loop of `record` (the record Calculate left, for the gains, the jump
/// and the band ends). Its formula figures are the margin design's crossover and margin, with
/// the record's bandwidth and lock time (the lock time the tolerance run's yield is held to).
analysis::DesignAnalysis AnalyseMarginDesign(const LoopDesign& record,
                                             const analysis::MarginDesign& margin,
                                             bool phaseFrequencyDetector,
                                             const analysis::AnalysisInputs& inputs);

/// The margin design redone at 0.25 to 4 times its crossover (the same margin, gamma and
/// ratios), each exact filter's noise integrated: the points' natural frequency is their
/// crossover, their bandwidth the real -3 dB one, and they have no formula lock time (NaN).
analysis::BandwidthSweep SweepMarginCrossover(const LoopDesign& record,
                                              const analysis::MarginInputs& inputs,
                                              const analysis::NoiseInputs& noise);

} // namespace marrowick::document
