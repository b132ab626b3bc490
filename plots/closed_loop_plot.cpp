// The closed-loop gain: the second-order response, or the third order's with its extra pole.
#include "plots/closed_loop_plot.h"

#include "design/constants.h"
#include "plots/frequency_axis.h"
#include "plots/frequency_grid.h"

#include <cmath>

namespace marrowick {

namespace {

template <typename Ratio> std::vector<double> gainsOver(Ratio gainRatio) {
    const std::vector<SweepSample>& sweep = FrequencySweep();
    std::vector<double> gains(sweep.size());
    for (std::size_t i = 0; i < sweep.size(); ++i)
        gains[i] = 20 * Log10(gainRatio(sweep[i].frequency));
    return gains;
}

} // namespace

SampleColours ClosedLoopSampleColours(double gain) {
    // A gain without a finite value (no natural frequency yet) is not drawn.
    SampleColours result;
    if (!std::isfinite(gain))
        return result;
    if (gain > -100)
        result.colours[result.count++] = kCurveBlue;
    if (gain >= -3.5 && gain <= -2.5)
        result.colours[result.count++] = kMarkRed;
    return result;
}

std::vector<double> ClosedLoopGains(const LoopDesign& design, std::string_view filterOrder) {
    const double fn = design.NaturalFreq / (2 * kPi);
    const double zeta = design.DampingFactor;
    const double b = design.PoleRatio;
    const double zeroFactor = std::pow(1 + 2 * zeta, 2);
    const double dampingTerm = 4 * std::pow(zeta, 2);

    if (filterOrder == kSecondOrderFilter) {
        return gainsOver([&](double f) {
            const double k2 = std::pow(f, 2) / std::pow(fn, 2);
            const double n = std::sqrt(1 + zeroFactor * k2);
            const double d = std::sqrt(1 + k2) * std::sqrt(std::pow(1 - k2, 2) + dampingTerm * k2);
            return n / d;
        });
    }
    if (filterOrder == kThirdOrderFilter) {
        const double c = std::pow(b * (2 * zeta + 1) + 1, 2) / std::pow(b, 2);
        const double b2 = std::pow(b, 2);
        return gainsOver([&](double f) {
            const double k2 = std::pow(f, 2) / std::pow(fn, 2);
            const double n = std::sqrt(1 + c * k2);
            const double d = std::sqrt(1 + k2) * std::sqrt(1 + k2 / b2) *
                             std::sqrt(std::pow(1 - k2, 2) + dampingTerm * k2);
            return n / d;
        });
    }
    return {};
}

void DrawClosedLoopGain(DrawSurface& surface, LoopDesign& design, std::string_view filterOrder) {
    PrepareFrequencyPane(surface, FrequencyPane::ClosedLoop);
    const std::vector<SweepSample>& sweep = FrequencySweep();
    const std::vector<double> gains = ClosedLoopGains(design, filterOrder);
    for (std::size_t i = 0; i < gains.size(); ++i) {
        design.LastGainSample = gains[i];
        const SampleColours colours = ClosedLoopSampleColours(gains[i]);
        for (int c = 0; c < colours.count; ++c)
            surface.point(sweep[i].x, gains[i], colours.colours[c]);
    }
}

} // namespace marrowick
