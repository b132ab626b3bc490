// The margin design's parts through the same analysis as the window's formula parts.
#include "tool/margin_analysis.h"

#include "analysis/design_checks.h"
#include "analysis/network_analysis.h"
#include "analysis/phase_noise.h"
#include "tool/design_report.h"

#include <cmath>
#include <limits>

namespace marrowick::tool {

analysis::DesignAnalysis AnalyseMarginDesign(const LoopDesign& record,
                                             const analysis::MarginDesign& margin,
                                             bool phaseFrequencyDetector,
                                             const analysis::AnalysisInputs& inputs) {
    analysis::DesignAnalysis result;
    result.thirdOrder = margin.parts.thirdOrder;
    result.phaseFrequencyDetector = phaseFrequencyDetector;
    result.formula = {margin.inputs.crossoverHz, margin.inputs.phaseMarginDeg, record.Bandwidth3dB,
                      record.LockTime};
    result.exact = margin.parts;
    result.series = inputs.series ? RoundedParts(margin.parts, *inputs.series) : margin.parts;

    // Fitted as AnalyseDesign fits: an R-C pair beyond the last section adds one.
    const auto given = [&](std::string_view name) {
        return inputs.fit.contains(name);
    };
    FilterParts& fitted = result.fitted = result.series;
    fitted.thirdOrder = fitted.thirdOrder || (given("R3") && given("C3"));
    fitted.fourthOrder = fitted.thirdOrder && (fitted.fourthOrder || (given("R4") && given("C4")));
    for (const auto& [name, value] : inputs.fit) {
        if (analysis::IsPartOf(name, fitted.order()))
            analysis::SetPartValue(fitted, name, value);
        else
            result.unusedFits.push_back(name);
    }
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    for (const analysis::NamedPart& part : analysis::NamedParts(fitted)) {
        const bool designed = analysis::IsPartOf(part.name, result.exact.order());
        result.parts.push_back({part.name, part.name[0] == 'C',
                                designed ? analysis::PartValue(result.exact, part.name) : kNone,
                                designed ? analysis::PartValue(result.series, part.name) : kNone,
                                part.value, given(part.name)});
    }

    analysis::BuiltLoopRequest request;
    request.design = record;
    request.phaseFrequencyDetector = phaseFrequencyDetector;
    request.exact = result.exact;
    request.fitted = result.fitted;
    request.vcoGainAtStart = inputs.vcoGainAtStart;
    request.vcoGainAtStop = inputs.vcoGainAtStop;
    request.marginThresholdDeg = inputs.marginThresholdDeg;
    result.report = analysis::AnalyseBuiltLoop(request);
    return result;
}

analysis::BandwidthSweep SweepMarginCrossover(const LoopDesign& record,
                                              const analysis::MarginInputs& inputs,
                                              const analysis::NoiseInputs& noise) {
    using analysis::kSweepHighest, analysis::kSweepLowest, analysis::kSweepSteps;
    analysis::BandwidthSweep sweep;
    const analysis::BandIntegrator band(noise);
    const LoopGains gains = GainsOf(record);
    FilterParts best;
    for (int step = 0; step < kSweepSteps; ++step) {
        const double scale =
            kSweepLowest * std::pow(kSweepHighest / kSweepLowest, double(step) / (kSweepSteps - 1));
        analysis::MarginInputs redone = inputs;
        redone.crossoverHz = inputs.crossoverHz * scale;
        const auto designed = analysis::DesignByMargin(redone, gains);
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
        if (!std::isfinite(point.integrated.rmsJitterFs))
            continue;
        if (!sweep.optimum ||
            point.integrated.rmsJitterFs < sweep.points[*sweep.optimum].integrated.rmsJitterFs) {
            sweep.optimum = sweep.points.size();
            best = margin->parts;
        }
        sweep.points.push_back(point);
    }
    if (sweep.optimum)
        sweep.points[*sweep.optimum].lockTimeS =
            analysis::FiguresOf(best, gains, analysis::ContextOf(record, false)).lockTimeS;
    return sweep;
}

} // namespace marrowick::tool
