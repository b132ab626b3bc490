// Plain-words checks of a loop as built: each says what is wrong, with its value and the
// threshold it was held to.
#pragma once

#include "analysis/loop_parts.h"

#include <optional>
#include <string>
#include <vector>

namespace marrowick::analysis {

struct DesignCheck {
    std::string code;    ///< stable, for scripts: "part-not-realisable", "margin-low", ...
    std::string message; ///< for the engineer
    double value = 0;
    double threshold = 0;
};

/// The sampled-loop figures the checks look at (the phase-frequency detector's only).
struct SampledCheckInputs {
    bool stable = true;
    std::optional<double> phaseMarginDeg;
};

struct CheckInputs {
    FilterParts fitted;
    double referenceHz = 0;
    /// The fitted parts' figures; empty where the loop has no crossover.
    std::optional<double> crossoverHz;
    int crossings = 1;
    std::optional<double> phaseMarginDeg;
    /// The exact (designed) parts' margin, for how much fitting the parts cost.
    std::optional<double> designPhaseMarginDeg;
    std::optional<SampledCheckInputs> sampled; ///< empty for the other two detectors
    double marginThresholdDeg = 30;
    /// The fitted loop's real lock time and peaking, and the limits asked on them (none: not
    /// judged).
    std::optional<double> lockTimeS, lockTimeLimitS;
    std::optional<double> peakingDb, peakingLimitDb;
};

/// The limits the checks hold the loop to.
inline constexpr double kCrossoverPerReference = 0.1;
inline constexpr double kSampledMarginLossDeg = 5;
inline constexpr double kFittedMarginLossDeg = 5;
inline constexpr double kSmallestCapacitor = 10e-12;
inline constexpr double kLargestCapacitor = 10e-6;
inline constexpr double kSmallestResistor = 10;
inline constexpr double kLargestResistor = 1e6;

std::vector<DesignCheck> DesignChecks(const CheckInputs& inputs);

/// The filter's parts by name ("C1", "C2", "R2", then "R3", "C3" for the third order), in
/// farads and ohms.
struct NamedPart {
    const char* name;
    double value;
};
std::vector<NamedPart> NamedParts(const FilterParts& parts);

} // namespace marrowick::analysis
