// The engineer's own limits on the loop as built. Each is optional: a limit not asked is not
// judged. The design checks, the tolerance run's yield and the tool's JSON hold the fitted loop
// to the limits asked.
#pragma once

#include <optional>

namespace marrowick::analysis {

struct Requirements {
    std::optional<double> lockTimeS;      ///< the real lock time, to within the frequency error
    std::optional<double> phaseMarginDeg; ///< the least phase margin
    std::optional<double> peakingDb;      ///< the largest closed-loop peaking
    std::optional<double> spurDbc;        ///< the largest reference spur
    std::optional<double> jitterFs;       ///< the largest rms jitter over the noise band
    bool operator==(const Requirements&) const = default;
};

/// The limits as judged: `given`'s, with the margin threshold where no margin is given, and
/// `designLockTimeS` (the window's lock time, where the design was given one) where no lock
/// time is given.
Requirements AskedRequirements(const Requirements& given, double marginThresholdDeg,
                               std::optional<double> designLockTimeS);

/// Whether `value` keeps within an upper `limit` (a lower one with `atLeast`); a limit not
/// asked is met, a figure the loop does not have is not.
bool MeetsLimit(const std::optional<double>& value, const std::optional<double>& limit,
                bool atLeast = false);

} // namespace marrowick::analysis
