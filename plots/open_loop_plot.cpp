// The open-loop gain, the same for both filter orders, and the phase, whose lag term is the
// second order's T1 or the third order's T1 + T3.
#include "plots/open_loop_plot.h"

#include "design/constants.h"
#include "plots/frequency_axis.h"
#include "plots/frequency_grid.h"

#include <cmath>

namespace marrowick {

namespace {

void addGains(std::vector<OpenLoopSample>& samples, const LoopDesign& design) {
    const double fn = design.NaturalFreq / (2 * kPi);
    const double a = 1 + 2 * design.DampingFactor;
    const double fn2 = std::pow(fn, 2);
    const double zero2 = std::pow(fn / a, 2);
    const double pole2 = std::pow(fn * a, 2);
    const std::vector<SweepSample>& sweep = FrequencySweep();
    for (std::size_t i = 0; i < sweep.size(); ++i) {
        const double f2 = std::pow(sweep[i].frequency, 2);
        const double ratio = (fn2 / f2) * a * std::sqrt(f2 + zero2) / std::sqrt(f2 + pole2);
        samples[i].gain = 20 * Log10(ratio);
    }
}

void addPhases(std::vector<OpenLoopSample>& samples, double lead, double lag) {
    const std::vector<SweepSample>& sweep = FrequencySweep();
    for (std::size_t i = 0; i < sweep.size(); ++i) {
        const double omega = sweep[i].frequency * 2 * kPi;
        samples[i].shiftedPhase =
            (std::atan(omega * lead) - std::atan(omega * lag)) * (180 / kPi) - 90;
    }
}

} // namespace

SampleColours OpenLoopGainSampleColours(double gain) {
    SampleColours result;
    if (!std::isfinite(gain))
        return result;
    if (gain < 100)
        result.colours[result.count++] = kCurveBlue;
    if (gain < -100)
        result.colours[result.count++] = kOverpaintLightGrey;
    return result;
}

std::vector<OpenLoopSample> OpenLoopSamples(const LoopDesign& design,
                                            std::string_view filterOrder) {
    std::vector<OpenLoopSample> samples;
    if (filterOrder != kSecondOrderFilter && filterOrder != kThirdOrderFilter)
        return samples;
    samples.resize(FrequencySweep().size());
    addGains(samples, design);
    if (filterOrder == kSecondOrderFilter)
        addPhases(samples, design.SecondT2, design.SecondT1);
    else
        addPhases(samples, design.ThirdT2, design.ThirdT1 + design.ThirdT3);
    return samples;
}

void DrawOpenLoopGainAndPhase(DrawSurface& surface, const LoopDesign& design,
                              std::string_view filterOrder) {
    PrepareFrequencyPane(surface, FrequencyPane::OpenLoop);
    const std::vector<SweepSample>& sweep = FrequencySweep();
    const std::vector<OpenLoopSample> samples = OpenLoopSamples(design, filterOrder);
    // The whole gain curve first, then the phase over it.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const SampleColours colours = OpenLoopGainSampleColours(samples[i].gain);
        for (int c = 0; c < colours.count; ++c)
            surface.point(sweep[i].x, samples[i].gain, colours.colours[c]);
    }
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::isfinite(samples[i].shiftedPhase))
            surface.point(sweep[i].x, samples[i].shiftedPhase, kPhaseGreen);
}

} // namespace marrowick
