#include "analysis/bandwidth_sweep.h"

#include "analysis/lock_time.h"
#include "analysis/loop_network.h"
#include "design/constants.h"
#include "design/second_order.h"
#include "design/third_order.h"

#include <cmath>

namespace marrowick::analysis {

BandwidthSweep SweepLoopBandwidth(const LoopDesign& design, bool thirdOrder,
                                  std::string_view detectorType, const NoiseInputs& inputs) {
    BandwidthSweep sweep;
    const BandIntegrator band(inputs);
    LoopDesign best;
    for (int step = 0; step < kSweepSteps; ++step) {
        const double scale =
            kSweepLowest * std::pow(kSweepHighest / kSweepLowest, double(step) / (kSweepSteps - 1));
        // The formulas' natural frequency is proportional to the bandwidth they are given.
        LoopDesign redone = design;
        redone.Bandwidth3dB = design.Bandwidth3dB * scale;
        const SynthesisOutcome outcome =
            thirdOrder ? SynthesizeThirdOrder(DesignMode::FromBandwidth, detectorType, redone)
                       : SynthesizeSecondOrder(DesignMode::FromBandwidth, detectorType, redone);
        if (!outcome.finite)
            continue;
        const FilterParts parts = thirdOrder ? ThirdOrderParts(redone) : SecondOrderParts(redone);
        BandwidthPoint point;
        point.scale = redone.NaturalFreq / design.NaturalFreq;
        point.naturalFreqHz = redone.NaturalFreq / (2 * kPi);
        point.bandwidth3dBHz = redone.Bandwidth3dB;
        point.formulaLockTimeS = redone.LockTime;
        point.integrated = band.total(NoiseLoopOf(redone, parts));
        if (!std::isfinite(point.integrated.rmsJitterFs))
            continue;
        if (!sweep.optimum ||
            point.integrated.rmsJitterFs < sweep.points[*sweep.optimum].integrated.rmsJitterFs) {
            sweep.optimum = sweep.points.size();
            best = redone;
        }
        sweep.points.push_back(point);
    }
    if (sweep.optimum) {
        const FilterParts parts = thirdOrder ? ThirdOrderParts(best) : SecondOrderParts(best);
        const Rational closed = ClosedLoop(OpenLoop(LadderOf(parts), GainsOf(best)));
        if (const auto response = SolveStepResponse(closed, best.FreqStep))
            sweep.points[*sweep.optimum].lockTimeS = FindLockTime(*response, best.FreqTolerance);
    }
    return sweep;
}

} // namespace marrowick::analysis
