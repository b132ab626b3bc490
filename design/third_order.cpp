// Third-order synthesis. Every formula keeps its bracketing and evaluation order on purpose:
// results are defined to the last digit by it (and by pi = 3.1416).
#include "design/third_order.h"

#include "design/box_catalogue.h"
#include "design/constants.h"
#include "design/detector_gain.h"
#include "design/format_result.h"
#include "design/second_order.h"
#include "design/synthesis_result.h"

#include <cmath>

namespace marrowick {

namespace {

double kFactor(double zeta, double b) {
    return (b * ((2 * zeta) + 1)) + 1;
}

/// The ratio of the -3 dB bandwidth to the natural frequency, raised to the fourth power.
double bandwidthRatio(double zeta, double b) {
    const double k = kFactor(zeta, b);
    return (((2 * std::pow(k, 2)) - (std::pow(b, 2) + 1)) +
            ((2 * std::pow(b, 2)) * ((2 * std::pow(zeta, 2)) - 1))) /
           (((4 * std::pow(zeta, 2)) + std::pow(b, 2)) - 1);
}

} // namespace

double ThirdOrderPhaseMargin(const LoopDesign& d) {
    const double wn = d.NaturalFreq;
    return (std::atan(wn * d.ThirdT2) - std::atan(wn * (d.ThirdT1 + d.ThirdT3))) * (180 / kPi);
}

double PoleRatioFor(double zeta) {
    return ((2 * zeta) + 1) + std::pow((8 * zeta) + 4, 0.5);
}

namespace {

/// The formulas, giving each value to `result` (a SynthesisResult or FiniteValues).
template <class Results>
void synthesizeThirdOrder(DesignMode mode, std::string_view detectorType, LoopDesign& d,
                          Results& result) {
    const double zeta = d.DampingFactor;
    if (mode == DesignMode::FromLockTime) {
        d.NaturalFreq = NaturalFreqFromLockTime(d);
        result.add(boxes::kNaturalFreq, d.NaturalFreq / 1000, kPatternNatural);
        d.PoleRatio = PoleRatioFor(zeta);
        d.Bandwidth3dB =
            (d.NaturalFreq / (2 * kPi)) * std::pow(bandwidthRatio(zeta, d.PoleRatio), 0.25);
        result.add(boxes::kBandwidth, d.Bandwidth3dB / 1000, kPatternComponent);
    } else {
        d.PoleRatio = PoleRatioFor(zeta);
        d.NaturalFreq =
            (d.Bandwidth3dB * (2 * kPi)) / std::pow(bandwidthRatio(zeta, d.PoleRatio), 0.25);
        result.add(boxes::kNaturalFreq, d.NaturalFreq / 1000, kPatternNatural);
        d.LockTime = LockTimeFromNaturalFreq(d);
        result.add(boxes::kLockTime, d.LockTime * 1000, kPatternNatural);
    }

    ApplyDetectorGain(detectorType, d);
    result.check(d.DetectorGain);

    d.PoleRatio = PoleRatioFor(zeta);
    const double b = d.PoleRatio;
    const double wn = d.NaturalFreq;
    const double k = kFactor(zeta, b);

    d.ThirdPoleSum = (-1 * (((2 * zeta) + b) + 1)) * wn;
    d.ThirdPoleFreq = (-d.ThirdPoleSum) / 2;
    d.ThirdT3 = 1 / d.ThirdPoleFreq;
    d.ThirdT1 = 1 / (((((2 * zeta) + 1) * (b + 1)) * std::pow(wn, 2)) * d.ThirdT3);
    d.ThirdT2 = k / (b * wn);
    for (double value : {d.ThirdPoleSum, d.ThirdPoleFreq, d.ThirdT3, d.ThirdT1, d.ThirdT2})
        result.check(value);

    d.ThirdC1 = ((d.ThirdPoleFreq * d.DetectorGain) * ((2 * kPi) * d.VcoGain)) /
                ((d.DivideRatio * std::pow(wn, 3)) * k);
    result.add(boxes::kThirdC1, d.ThirdC1 * 1e9, kPatternComponent);

    d.ThirdC2 =
        d.ThirdC1 * (((((((2 * zeta) * wn) + wn) + (b * wn)) - d.ThirdPoleFreq) * d.ThirdT2) - 1);
    result.add(boxes::kThirdC2, d.ThirdC2 * 1e9, kPatternComponent);

    d.ThirdR2 = d.ThirdT2 / d.ThirdC2;
    result.add(boxes::kThirdR2, d.ThirdR2 / 1000, kPatternComponent);

    d.ThirdR3 = 2 * d.ThirdR2;
    result.add(boxes::kThirdR3, d.ThirdR3 / 1000, kPatternComponent);

    d.ThirdC3 = 1 / (d.ThirdR3 * d.ThirdPoleFreq);
    result.add(boxes::kThirdC3, d.ThirdC3 * 1e9, kPatternComponent);

    result.add(boxes::kPhaseMargin, ThirdOrderPhaseMargin(d), kPatternDegrees);
}

} // namespace

SynthesisOutcome SynthesizeThirdOrder(DesignMode mode, std::string_view detectorType,
                                      LoopDesign& design) {
    SynthesisResult result;
    synthesizeThirdOrder(mode, detectorType, design, result);
    return result.finish();
}

bool RedesignThirdOrder(DesignMode mode, std::string_view detectorType, LoopDesign& design) {
    FiniteValues values;
    synthesizeThirdOrder(mode, detectorType, design, values);
    return values.finite();
}

} // namespace marrowick
