// The loop's jump stepped in fixed time: the reference the exact, event-driven simulation is
// checked and timed against, for the tests and the benchmark alone. An ideal pump (no leakage,
// mismatch, reset delay or rails), the loop locked at the start frequency with 0 V, the VCO on
// the loop's tuning curve.
#pragma once

#include "analysis/lock_simulation.h"

#include <algorithm>
#include <array>
#include <vector>

namespace marrowick::testing {

/// The same loop stepped in fixed time, for the tests alone: the ladder by the classical
/// Runge-Kutta rule, the VCO's cycles by Simpson's, the detector looking at its edges once a
/// step. Gives the times of the divider's first `count` edges after the jump; the VCO's highest
/// frequency over them goes to `peakHz` where given.
inline std::vector<double> FixedStepDividerEdges(const analysis::SimulationLoop& loop, double dt,
                                                 int count, double* peakHz = nullptr) {
    const FilterParts& p = loop.parts;
    const std::size_t n = p.thirdOrder ? 3 : 2;
    // x: C1 (the pump's node), C2, C3; the VCO at C3 (third order) or C1.
    const auto slope = [&](const std::array<double, 3>& x, double current) {
        std::array<double, 3> dx{};
        const double i2 = (x[0] - x[1]) / p.r2;
        const double i3 = p.thirdOrder ? (x[0] - x[2]) / p.r3 : 0;
        dx[0] = (current - i2 - i3) / p.c1;
        dx[1] = i2 / p.c2;
        dx[2] = p.thirdOrder ? i3 / p.c3 : 0;
        return dx;
    };
    const auto frequency = [&](const std::array<double, 3>& x) {
        return analysis::VcoFrequencyAt(loop, 0, x[n == 3 ? 2 : 0]);
    };
    const double period = 1 / loop.referenceHz;
    const double divide = loop.stopHz / loop.referenceHz;
    std::array<double, 3> x{};
    double cycles = 0, t = 0;
    long step = 0;
    bool up = false, down = false;
    long nextReference = 1;
    std::vector<double> edges;
    if (peakHz)
        *peakHz = frequency(x);
    while (int(edges.size()) < count) {
        const double current = (up ? loop.pumpCurrentA : 0) - (down ? loop.pumpCurrentA : 0);
        const auto add = [](std::array<double, 3> a, const std::array<double, 3>& b, double k) {
            for (std::size_t i = 0; i < 3; ++i)
                a[i] += k * b[i];
            return a;
        };
        const auto k1 = slope(x, current);
        const auto k2 = slope(add(x, k1, dt / 2), current);
        const auto k3 = slope(add(x, k2, dt / 2), current);
        const auto k4 = slope(add(x, k3, dt), current);
        const auto middle = add(x, add(k1, k2, 1), dt / 4); // near enough the midpoint
        std::array<double, 3> next = x;
        for (std::size_t i = 0; i < 3; ++i)
            next[i] += dt / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
        cycles += dt / 6 * (frequency(x) + 4 * frequency(middle) + frequency(next));
        x = next;
        if (peakHz)
            *peakHz = std::max(*peakHz, frequency(x));
        t = double(++step) * dt;
        if (cycles >= divide) {
            cycles -= divide;
            edges.push_back(t);
            down = true;
        }
        if (t >= double(nextReference) * period) {
            ++nextReference;
            up = true;
        }
        if (up && down)
            up = down = false;
    }
    return edges;
}

} // namespace marrowick::testing
