// Second-order synthesis. Every formula keeps its bracketing and evaluation order on purpose:
// results are defined to the last digit by it (and by pi = 3.1416).
#include "design/second_order.h"

#include "design/box_catalogue.h"
#include "design/constants.h"
#include "design/detector_gain.h"
#include "design/format_result.h"
#include "design/synthesis_result.h"

#include <cmath>

namespace marrowick {

// Works out a second-order filter in place on one loop record: steps read fields that earlier
// steps wrote, so their order matters. The natural frequency in rad/s comes first, from the lock
// time or the bandwidth, and the components, time constants and phase margin follow from it. Both
// entry points run the same template and differ only in the collector they pass. A damping factor
// of 1 or more hands the logarithm zero or a negative number, and the collector then refuses the
// design.
double NaturalFreqFromLockTime(const LoopDesign& d) {
    const double zeta = d.DampingFactor;
    return (-1 / (zeta * d.LockTime)) *
           std::log(((d.FreqTolerance / std::fabs(d.FreqStep)) * 2) * (1 - zeta));
}

double SecondOrderPhaseMargin(const LoopDesign& d) {
    const double wn = d.NaturalFreq;
    return (std::atan(wn * d.SecondT2) - std::atan(wn * d.SecondT1)) * (180 / kPi);
}

// Solves zeta * wn * t = -ln(x) for t. With zeta 0.5, a tolerance of 1 kHz and a jump of 10 MHz, x
// is 0.0001; at 1e5 rad/s that gives 9.21 / 5e4, about 184 us.
double LockTimeFromNaturalFreq(const LoopDesign& d) {
    const double zeta = d.DampingFactor;
    return (-1 / (zeta * d.NaturalFreq)) *
           std::log(((d.FreqTolerance / std::fabs(d.FreqStep)) * 2) * (1 - zeta));
}

namespace {

/// The formulas, giving each value to `result` (a SynthesisResult or FiniteValues).
template <class Results>
void synthesizeSecondOrder(DesignMode mode, std::string_view detectorType, LoopDesign& d,
                           Results& result) {
    const double zeta = d.DampingFactor;
    const double zeta2 = std::pow(zeta, 2);
    if (mode == DesignMode::FromLockTime) {
        d.NaturalFreq = NaturalFreqFromLockTime(d);
        result.add(boxes::kNaturalFreq, d.NaturalFreq / 1000, kPatternNatural);
        // The fourth root is taken as a square root of a square root here.
        d.Bandwidth3dB =
            (d.NaturalFreq / (2 * kPi)) * std::pow(std::pow(4 * zeta2 + 8 * zeta + 3, 0.5), 0.5);
        result.add(boxes::kBandwidth, d.Bandwidth3dB / 1000, kPatternComponent);
    } else {
        d.NaturalFreq = (d.Bandwidth3dB * (2 * kPi)) / std::pow(4 * zeta2 + 8 * zeta + 3, 0.25);
        result.add(boxes::kNaturalFreq, d.NaturalFreq / 1000, kPatternNatural);
        d.LockTime = LockTimeFromNaturalFreq(d);
        result.add(boxes::kLockTime, d.LockTime * 1000, kPatternNatural);
    }

    ApplyDetectorGain(detectorType, d);
    result.check(d.DetectorGain);
    const double wn = d.NaturalFreq;

    d.SecondC1 = (d.DetectorGain * ((2 * kPi) * d.VcoGain)) /
                 ((d.DivideRatio * std::pow(wn, 2)) * (2 * zeta + 1));
    result.add(boxes::kSecondC1, d.SecondC1 * 1e9, kPatternComponent);

    // At zeta 0.5 this makes C2 three times C1.
    d.SecondC2 = d.SecondC1 * (std::pow(2 * zeta + 1, 2) - 1);
    result.add(boxes::kSecondC2, d.SecondC2 * 1e9, kPatternComponent);

    d.SecondT2 = (2 * zeta + 1) / wn;
    result.check(d.SecondT2);
    d.SecondR2 = d.SecondT2 / d.SecondC2;
    result.add(boxes::kSecondR2, d.SecondR2 / 1000, kPatternComponent);

    // T1 * T2 is 1 / wn^2, which puts the peak of the phase lead at the natural frequency. At zeta
    // 0.5, wn * T2 is 2 and wn * T1 is 0.5, a margin of about 36.9 degrees.
    d.SecondT1 = 1 / (wn * (2 * zeta + 1));
    result.check(d.SecondT1);

    result.add(boxes::kPhaseMargin, SecondOrderPhaseMargin(d), kPatternDegrees);
}

} // namespace

SynthesisOutcome SynthesizeSecondOrder(DesignMode mode, std::string_view detectorType,
                                       LoopDesign& design) {
    SynthesisResult result;
    synthesizeSecondOrder(mode, detectorType, design, result);
    return result.finish();
}

// The record is overwritten even when the answer is false, so a caller that needs the old values
// must pass a copy.
bool RedesignSecondOrder(DesignMode mode, std::string_view detectorType, LoopDesign& design) {
    FiniteValues values;
    synthesizeSecondOrder(mode, detectorType, design, values);
    return values.finite();
}

} // namespace marrowick
