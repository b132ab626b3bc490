// The frequency sweep. Both counters accumulate their steps on purpose: the last decade offset
// lies just below 5 and the last fraction just below 1, and that fixes the sample count.
#include "plots/frequency_axis.h"

#include <cmath>

namespace marrowick {

double Log10(double value) {
    return std::log(value) / std::log(10.0);
}

namespace {

std::vector<SweepSample> makeSweep() {
    std::vector<SweepSample> samples;
    samples.reserve(5010);
    for (double d = 0; d <= 5; d += 0.01)
        for (double t = 0.1; t <= 1; t += 0.1)
            samples.push_back({std::pow(10.0, d + t), 10 * (d + t)});
    return samples;
}

} // namespace

const std::vector<SweepSample>& FrequencySweep() {
    static const std::vector<SweepSample> sweep = makeSweep();
    return sweep;
}

} // namespace marrowick
