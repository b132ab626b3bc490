#include "plots/accumulated_steps.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace marrowick {

AccumulatedSteps::AccumulatedSteps(double step, double through) {
    if (!(step > 0) || !std::isfinite(through))
        throw std::invalid_argument("AccumulatedSteps needs a positive step and a finite end");
    std::size_t index = 0;
    double x = 0;
    while (x <= through) {
        const double next = x + step;
        if (!(next > x))
            throw std::invalid_argument("AccumulatedSteps: the loop stops advancing");
        // Below the step x is not yet in a binade whose ulp the step outweighs: one value.
        if (x >= step) {
            const double binadeEnd = std::ldexp(1.0, std::ilogb(x) + 1);
            // Both differences are exact (Sterbenz): x <= x + step <= 2x.
            const double d = next - x;
            const double d2 = (next + step) - next;
            // Whole steps that keep x + step below the binade's end, with two to spare for the
            // division's rounding; a tie's first step (d != d2) is taken on its own.
            const double room = std::floor((binadeEnd - x) / d) - 2;
            if (d == d2 && room >= 2) {
                const double throughSteps = std::floor((through - x) / d) + 2;
                const auto length = std::size_t(std::min(room, std::max(throughSteps, 1.0)));
                m_runs.push_back({index, x, d});
                index += length;
                x += double(length) * d;
                continue;
            }
        }
        m_runs.push_back({index, x, 0});
        ++index;
        x = next;
    }
    // A run may reach past `through`: the count is the first index whose value passes it.
    std::size_t low = m_runs.back().first, high = index;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (at(middle) <= through)
            low = middle + 1;
        else
            high = middle;
    }
    m_count = low;
}

double AccumulatedSteps::at(std::size_t index) const {
    const auto run = std::upper_bound(m_runs.begin(), m_runs.end(), index,
                                      [](std::size_t i, const Run& r) { return i < r.first; }) -
                     1;
    return run->from + double(index - run->first) * run->step;
}

} // namespace marrowick
