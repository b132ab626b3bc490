// The values a loop `for (x = 0; x <= through; x += step)` takes, as a function of the step's
// index, so that any stretch of them can be worked out on its own.
#pragma once

#include <cstddef>
#include <vector>

namespace marrowick {

/// Within one binade [2^e, 2^(e+1)) every x is a multiple of its ulp u, so x + step rounds to
/// x plus the same multiple of u each time (at a tie, once x's last bit is even): the loop's
/// values are runs of x0 + k * d, each product and sum exact. The runs are found once, stepping
/// through only the few values near each binade's end.
class AccumulatedSteps {
public:
    /// `step` > 0; a `through` past which the loop stops advancing before it ends is refused
    /// (std::invalid_argument), as the loop itself would never end.
    AccumulatedSteps(double step, double through);

    /// How many values the loop takes.
    std::size_t count() const { return m_count; }
    /// The value at `index` < count(), to the bit the loop's.
    double at(std::size_t index) const;

private:
    struct Run {
        std::size_t first; ///< the index of its first value
        double from;       ///< its first value
        double step;       ///< 0 for a single value
    };
    std::vector<Run> m_runs;
    std::size_t m_count = 0;
};

} // namespace marrowick
