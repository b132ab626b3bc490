// The open-loop gain, the same for both filter orders, and the phase, whose lag term is the
// second order's T1 or the third order's T1 + T3.
#include "plots/open_loop_plot.h"

#include "design/constants.h"
#include "plots/frequency_axis.h"
#include "plots/frequency_grid.h"

#include <cmath>

namespace marrowick {

namespace {

void drawGain(DrawSurface& surface, const LoopDesign& design) {
    const double fn = design.NaturalFreq / 6.2832;
    const double a = 1 + 2 * design.DampingFactor;
    const double fn2 = std::pow(fn, 2);
    const double zero2 = std::pow(fn / a, 2);
    const double pole2 = std::pow(fn * a, 2);
    for (const SweepSample& sample : FrequencySweep()) {
        const double f2 = std::pow(sample.frequency, 2);
        const double ratio = (fn2 / f2) * a * std::sqrt(f2 + zero2) / std::sqrt(f2 + pole2);
        const double gain = 20 * Log10(ratio);
        const SampleColours colours = OpenLoopGainSampleColours(gain);
        for (int i = 0; i < colours.count; ++i)
            surface.point(sample.x, gain, colours.colours[i]);
    }
}

void drawPhase(DrawSurface& surface, double lead, double lag) {
    for (const SweepSample& sample : FrequencySweep()) {
        const double omega = sample.frequency * 2 * kPi;
        const double y = (std::atan(omega * lead) - std::atan(omega * lag)) * (180 / kPi) - 90;
        if (std::isfinite(y))
            surface.point(sample.x, y, kPhaseGreen);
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

void DrawOpenLoopGainAndPhase(DrawSurface& surface, const LoopDesign& design,
                              std::string_view filterOrder) {
    PrepareFrequencyPane(surface, FrequencyPane::OpenLoop);
    if (filterOrder == kSecondOrderFilter) {
        drawGain(surface, design);
        drawPhase(surface, design.SecondT2, design.SecondT1);
    } else if (filterOrder == kThirdOrderFilter) {
        drawGain(surface, design);
        drawPhase(surface, design.ThirdT2, design.ThirdT1 + design.ThirdT3);
    }
}

} // namespace marrowick
