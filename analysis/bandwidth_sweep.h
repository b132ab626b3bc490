// The loop bandwidth that gives the least jitter: the same design redone with the window's own
// formulas at other natural frequencies (the same damping), each analysed with its exact parts.
#pragma once

#include "analysis/noise_inputs.h"
#include "analysis/phase_noise.h"
#include "design/loop_design.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace marrowick::analysis {

/// 0.25x to 4x the design's natural frequency in 41 log-spaced steps, widened in the same steps
/// towards 0.1x and 10x while the least jitter is at an end.
inline constexpr int kSweepSteps = 41;
inline constexpr double kSweepLowest = 0.25, kSweepHighest = 4;
inline constexpr double kWidestLowest = 0.1, kWidestHighest = 10;

struct BandwidthPoint {
    double scale = 1;            ///< of the design's natural frequency
    double naturalFreqHz = 0;    ///< wn / 2 pi
    double bandwidth3dBHz = 0;   ///< the formulas' -3 dB bandwidth
    IntegratedNoise integrated;  ///< of the exact parts over the band
    double formulaLockTimeS = 0; ///< the formulas' lock time
    /// The exact parts' real lock time, worked out for the optimum alone; empty elsewhere and
    /// where the loop does not settle.
    std::optional<double> lockTimeS;
};

struct BandwidthSweep {
    /// The steps the formulas could design (all of them, as a rule), at rising bandwidth.
    std::vector<BandwidthPoint> points;
    std::optional<std::size_t> optimum; ///< the point of least jitter
    /// The least is the sweep's first or last point even widened: no minimum within it.
    bool optimumAtEdge = false;
};

/// `design` as Calculate left it after a complete design of the third order or else the second,
/// with the detector list's text `detectorType`.
BandwidthSweep SweepLoopBandwidth(const LoopDesign& design, bool thirdOrder,
                                  std::string_view detectorType, const NoiseInputs& inputs);

} // namespace marrowick::analysis
