#include "analysis/bandwidth_sweep.h"

#include "analysis/lock_time.h"
#include "analysis/loop_network.h"
#include "design/constants.h"
#include "design/second_order.h"
#include "design/third_order.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace marrowick::analysis {

namespace {

struct Redone {
    BandwidthPoint point;
    LoopDesign design;
};

std::optional<std::size_t> leastJitter(const std::deque<Redone>& points) {
    std::optional<std::size_t> least;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!least ||
            points[i].point.integrated.rmsJitterFs < points[*least].point.integrated.rmsJitterFs)
            least = i;
    return least;
}

} // namespace

BandwidthSweep SweepLoopBandwidth(const LoopDesign& design, bool thirdOrder,
                                  std::string_view detectorType, const NoiseInputs& inputs) {
    const BandIntegrator band(inputs);
    const auto redo = [&](double scale) -> std::optional<Redone> {
        // The formulas' natural frequency is proportional to the bandwidth they are given. The
        // redesign is Calculate's arithmetic on a copy of the record, without the box texts.
        LoopDesign redone = design;
        redone.Bandwidth3dB = design.Bandwidth3dB * scale;
        const bool finite =
            thirdOrder ? RedesignThirdOrder(DesignMode::FromBandwidth, detectorType, redone)
                       : RedesignSecondOrder(DesignMode::FromBandwidth, detectorType, redone);
        if (!finite)
            return std::nullopt;
        const FilterParts parts = thirdOrder ? ThirdOrderParts(redone) : SecondOrderParts(redone);
        BandwidthPoint point;
        point.scale = redone.NaturalFreq / design.NaturalFreq;
        point.naturalFreqHz = redone.NaturalFreq / (2 * kPi);
        point.bandwidth3dBHz = redone.Bandwidth3dB;
        point.formulaLockTimeS = redone.LockTime;
        point.integrated = band.total(NoiseLoopOf(redone, parts));
        if (!std::isfinite(point.integrated.rmsJitterFs))
            return std::nullopt;
        return Redone{point, redone};
    };

    const double ratio = std::pow(kSweepHighest / kSweepLowest, 1.0 / (kSweepSteps - 1));
    std::deque<Redone> points;
    for (int step = 0; step < kSweepSteps; ++step)
        if (auto redone = redo(kSweepLowest * std::pow(ratio, step)))
            points.push_back(*redone);

    // A least at an end may lie beyond it: the sweep goes on in the same steps down to
    // kWidestLowest, and up to kWidestHighest or the scale where the crossover (wn / 2 pi)
    // reaches a tenth of the phase detector's frequency, past which the continuous model fails.
    const double crossoverHz = design.NaturalFreq / (2 * kPi);
    const double highest = std::min(kWidestHighest, 0.1 * design.RefFreq / crossoverHz);
    const double slack = 1 + 1e-9;
    double low = kSweepLowest, high = kSweepHighest;
    for (auto least = leastJitter(points); least;) {
        if (*least == 0 && low / ratio * slack >= kWidestLowest) {
            low /= ratio;
            if (auto redone = redo(low))
                points.push_front(*redone);
        } else if (*least + 1 == points.size() && high * ratio <= highest * slack) {
            high *= ratio;
            if (auto redone = redo(high))
                points.push_back(*redone);
        } else {
            break;
        }
        least = leastJitter(points);
    }

    BandwidthSweep sweep;
    sweep.points.reserve(points.size());
    for (const Redone& redone : points)
        sweep.points.push_back(redone.point);
    sweep.optimum = leastJitter(points);
    if (sweep.optimum) {
        sweep.optimumAtEdge = *sweep.optimum == 0 || *sweep.optimum + 1 == points.size();
        const LoopDesign& best = points[*sweep.optimum].design;
        const FilterParts parts = thirdOrder ? ThirdOrderParts(best) : SecondOrderParts(best);
        const Rational closed = ClosedLoop(OpenLoop(LadderOf(parts), GainsOf(best)));
        if (const auto response = SolveStepResponse(closed, best.FreqStep))
            sweep.points[*sweep.optimum].lockTimeS = FindLockTime(*response, best.FreqTolerance);
    }
    return sweep;
}

} // namespace marrowick::analysis
