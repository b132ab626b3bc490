// The margin design's parts through the same analysis as the window's formula parts.
#include "document/margin_analysis.h"

#include "analysis/design_analysis.h"
#include "analysis/network_analysis.h"
#include "analysis/phase_noise.h"
#include "document/design_report.h"

#include <cmath>
#include <limits>

namespace marrowick::document {

// The formula's crossover and phase margin come from the margin design's own inputs, its 3 dB
// bandwidth and lock time from `record`.
analysis::DesignAnalysis AnalyseMarginDesign(const LoopDesign& record,
                                             const analysis::MarginDesign& margin,
                                             bool phaseFrequencyDetector,
                                             const analysis::AnalysisInputs& inputs) {
    const analysis::FormulaFigures formula{margin.inputs.crossoverHz, margin.inputs.phaseMarginDeg,
                                           record.Bandwidth3dB, record.LockTime};
    return analysis::AnalyseParts(record, margin.parts, formula, phaseFrequencyDetector, inputs);
}

// Redesigns the filter at each scaled crossover and integrates its noise, keeping the point of
// least jitter as the optimum. Steps that give no design, loop or finite jitter are left out, so a
// point's index can differ from its step.
analysis::BandwidthSweep SweepMarginCrossover(const LoopDesign& record,
                                              const analysis::MarginInputs& inputs,
                                              const analysis::NoiseInputs& noise) {
    using analysis::kSweepHighest, analysis::kSweepLowest, analysis::kSweepSteps;
    analysis::BandwidthSweep sweep;
    const analysis::BandIntegrator band(noise);
    const LoopGains gains = GainsOf(record);
    FilterParts best;
    for (int step = 0; step < kSweepSteps; ++step) {
        // Equal ratios between steps: ends of 0.5 and 2 in three steps would give 0.5, 1 and 2.
        const double scale =
            kSweepLowest * std::pow(kSweepHighest / kSweepLowest, double(step) / (kSweepSteps - 1));
        analysis::MarginInputs redone = inputs;
        redone.crossoverHz = inputs.crossoverHz * scale;
        const auto designed = analysis::DesignByMargin(redone, gains, record.RefFreq);
        const auto* margin = std::get_if<analysis::MarginDesign>(&designed);
        const auto loop = margin ? AnalyseLoop(margin->parts, gains) : std::nullopt;
        if (!loop)
            continue;
        analysis::BandwidthPoint point;
        point.scale = scale;
        point.naturalFreqHz = redone.crossoverHz;
        point.bandwidth3dBHz = loop->bandwidth3dBHz;
        point.formulaLockTimeS = std::numeric_limits<double>::quiet_NaN();
        point.integrated = band.total(analysis::NoiseLoopOf(record, margin->parts));
        // A NaN kept as the first optimum would stay, since no later jitter compares below it.
        if (!std::isfinite(point.integrated.rmsJitterFs))
            continue;
        if (!sweep.optimum ||
            point.integrated.rmsJitterFs < sweep.points[*sweep.optimum].integrated.rmsJitterFs) {
            // The index this point gets from the push_back below, so this must run before it. On
            // equal jitter the earlier, lower crossover stays.
            sweep.optimum = sweep.points.size();
            best = margin->parts;
        }
        sweep.points.push_back(point);
    }
    // Only the optimum's lock time is worked out, from the parts saved with it; with no points
    // there is none.
    if (sweep.optimum)
        sweep.points[*sweep.optimum].lockTimeS =
            analysis::AnalyseFigures(best, gains, analysis::ContextOf(record, false)).lockTimeS;
    return sweep;
}

} // namespace marrowick::document
