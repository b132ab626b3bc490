// The margin design, after D. Banerjee, "PLL Performance, Simulation and Design", the chapters on
// the passive filters and on choosing their time constants (the gamma-optimised method):
//   the open loop G(s) = Kd Kvco' Z(s) / (N s), Kvco' = 2 pi Kvco,
//   Z(s) = (1 + s T2) / (s A0 (1 + s T1) (1 + s T3) (1 + s T4)),
//   the margin at wc:  phi = atan(wc T2) - atan(wc T1) - atan(wc T3) - atan(wc T4),
//   Banerjee's gamma:   T2 = gamma / (wc^2 (T1 + T3 + T4)), T3 = T31 T1, T4 = T43 T3,
//   |G(j wc)| = 1:       A0 = Kd Kvco' / (N wc^2) sqrt(1 + (wc T2)^2) / prod sqrt(1 + (wc Ti)^2),
//   A1 = A0 (T1 + T3 + T4), A2 = A0 (T1 T3 + T1 T4 + T3 T4), A3 = A0 T1 T3 T4.
// The network's own coefficients (C1 beside R2-C2, then R3 to C3, then R4 to C4), with T2 = R2 C2:
//   A0 = C1 + C2 + C3 + C4,
//   A1 = T2 (C1 + C3 + C4) + R3 (C3 + C4)(C1 + C2) + R4 C4 (C1 + C2 + C3),
//   A2 = R3 R4 C3 C4 (C1 + C2) + T2 R4 C4 (C1 + C3) + T2 C1 R3 (C3 + C4),
//   A3 = T2 C1 R3 R4 C3 C4
// (the third order without R4 and C4), which the parts are solved from.
#include "analysis/margin_design.h"

#include "analysis/network_analysis.h"
#include "design/plain_number.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace marrowick::analysis {

namespace {

constexpr double kPi = std::numbers::pi;

bool positiveFinite(double value) {
    return std::isfinite(value) && value > 0;
}

std::string numberText(double value) {
    return PlainNumber(value);
}

/// The x where a decreasing f crosses 0 between `low` and `high` (f(low) > 0 > f(high)), bisected
/// in the logarithm until no double lies between the ends.
double decreasingRoot(const std::function<double(double)>& f, double low, double high) {
    for (int step = 0; step < 2000; ++step) {
        const double middle = std::sqrt(low) * std::sqrt(high);
        if (!(middle > low && middle < high))
            break;
        (f(middle) > 0 ? low : high) = middle;
    }
    return std::fabs(f(low)) <= std::fabs(f(high)) ? low : high;
}

/// The time constants for the inputs, every one of them from wc T1, which the margin's
/// equation gives (it falls from 90 degrees towards -180 as T1 grows, so it has one root).
MarginTimeConstants timeConstantsOf(const MarginInputs& in, const LoopGains& gains) {
    const double wc = 2 * kPi * in.crossoverHz;
    const double phi = in.phaseMarginDeg * kPi / 180;
    const int order = in.order;
    const double r3 = order >= 3 ? in.t31 : 0;          // T3 / T1
    const double r4 = order >= 4 ? in.t31 * in.t43 : 0; // T4 / T1
    const double sum = 1 + r3 + r4;                     // (T1 + T3 + T4) / T1
    MarginTimeConstants k;
    double x = 0; // wc T1
    if (order == 2) {
        // x^2 + (1 + gamma) tan(phi) x - gamma = 0, in the form that loses no digits.
        const double b = (1 + in.gamma) * std::tan(phi);
        x = 2 * in.gamma / (b + std::sqrt(b * b + 4 * in.gamma));
    } else {
        const auto margin = [&](double t) {
            return std::atan(in.gamma / (t * sum)) - std::atan(t) - std::atan(t * r3) -
                   std::atan(t * r4) - phi;
        };
        x = decreasingRoot(margin, 1e-15, 1e15);
    }
    k.t1 = x / wc;
    k.t3 = r3 * k.t1;
    k.t4 = r4 * k.t1;
    k.t2 = in.gamma / (wc * wc * (k.t1 + k.t3 + k.t4));
    const auto factor = [wc](double t) {
        return std::hypot(1.0, wc * t);
    };
    const double forward = gains.detectorGain * 2 * kPi * gains.vcoGain / gains.divideRatio;
    k.a0 = forward / (wc * wc) * factor(k.t2) / (factor(k.t1) * factor(k.t3) * factor(k.t4));
    k.a1 = k.a0 * (k.t1 + k.t3 + k.t4);
    k.a2 = k.a0 * (k.t1 * k.t3 + k.t1 * k.t4 + k.t3 * k.t4);
    k.a3 = k.a0 * k.t1 * k.t3 * k.t4;
    return k;
}

bool allPositive(const FilterParts& p) {
    const double parts[] = {p.c1, p.c2, p.r2, p.r3, p.c3, p.r4, p.c4};
    const int count = p.fourthOrder ? 7 : p.thirdOrder ? 5 : 3;
    return std::all_of(parts, parts + count, positiveFinite);
}

std::optional<FilterParts> secondOrderParts(const MarginTimeConstants& k) {
    FilterParts p;
    p.c1 = k.a0 * k.t1 / k.t2;
    p.c2 = k.a0 - p.c1;
    p.r2 = k.t2 / p.c2;
    return allPositive(p) ? std::optional(p) : std::nullopt;
}

/// The third order has one free part. Banerjee's closed form for C1 is the one taken; the rest
/// follow from A0, A1 and A2.
std::optional<FilterParts> thirdOrderParts(const MarginTimeConstants& k) {
    const double t2 = k.t2, a0 = k.a0, a1 = k.a1, a2 = k.a2;
    const double root = 1 + t2 / a2 * (t2 * a0 - a1);
    if (!(root >= 0))
        return std::nullopt;
    FilterParts p;
    p.thirdOrder = true;
    p.c1 = a2 / (t2 * t2) * (1 + std::sqrt(root));
    p.c3 = (-t2 * t2 * p.c1 * p.c1 + t2 * a1 * p.c1 - a2 * a0) / (t2 * t2 * p.c1 - a2);
    p.c2 = a0 - p.c1 - p.c3;
    p.r2 = t2 / p.c2;
    p.r3 = a2 / (p.c1 * p.c3 * t2);
    return allPositive(p) ? std::optional(p) : std::nullopt;
}

/// The fourth order with C1 and R3 chosen: C3 . C4 . R4 is A3 / (T2 C1 R3), A2 then gives
/// C3 + C4 for each C3, and A1 leaves one equation in C3, whose realisable roots are found on a
/// grid and bisected. Of several, the one whose smallest capacitor is largest.
std::optional<FilterParts> fourthOrderWith(const MarginTimeConstants& k, double c1, double r3) {
    const double t2 = k.t2, a0 = k.a0;
    const double product = k.a3 / (t2 * c1 * r3); // C3 C4 R4
    const double across = r3 * (t2 * c1 - product);
    if (!std::isfinite(across) || across == 0)
        return std::nullopt;
    const auto sumOf = [&](double c3) { // C3 + C4
        return (k.a2 - r3 * product * a0 - t2 * product * (c1 / c3 + 1)) / across;
    };
    const auto residual = [&](double c3) {
        const double s = sumOf(c3);
        return t2 * (c1 + s) + r3 * s * (a0 - s) + product / c3 * (a0 - s + c3) - k.a1;
    };
    const auto realisable = [&](double c3) {
        const double s = sumOf(c3);
        return c3 > 0 && s > c3 && s < a0 - c1;
    };
    std::optional<FilterParts> best;
    double bestSmallest = 0;
    constexpr int kSteps = 240;
    const double lowest = (a0 - c1) * 1e-9, highest = a0 - c1;
    double previous = lowest;
    for (int i = 1; i <= kSteps; ++i) {
        const double c3 = lowest * std::pow(highest / lowest, double(i) / kSteps);
        const double before = residual(previous), after = residual(c3);
        if (realisable(previous) && realisable(c3) && std::signbit(before) != std::signbit(after)) {
            const double sign = before > 0 ? 1 : -1;
            const double root =
                decreasingRoot([&](double c) { return sign * residual(c); }, previous, c3);
            FilterParts p;
            p.thirdOrder = p.fourthOrder = true;
            p.c1 = c1;
            p.r3 = r3;
            p.c3 = root;
            p.c4 = sumOf(root) - root;
            p.c2 = a0 - c1 - sumOf(root);
            p.r2 = t2 / p.c2;
            p.r4 = product / (p.c3 * p.c4);
            const double smallest = std::min({p.c1, p.c2, p.c3, p.c4});
            if (allPositive(p) && smallest > bestSmallest) {
                best = p;
                bestSmallest = smallest;
            }
        }
        previous = c3;
    }
    return best;
}

/// The fourth order has two free parts, C1 and R3. Between the extreme realisable values the
/// geometric middle is taken: R3 in the middle of its realisable range for each C1, and C1 in
/// the middle of the range of C1 for which there is one.
std::optional<FilterParts> fourthOrderParts(const MarginTimeConstants& k) {
    const double tau = k.a1 / k.a0; // the filter's time scale
    const auto r3Range = [&](double c1) -> std::optional<std::pair<double, double>> {
        constexpr int kSteps = 64;
        const double low = tau / k.a0 * 1e-4, high = tau / k.a0 * 1e4;
        std::optional<std::pair<double, double>> range;
        for (int i = 0; i <= kSteps; ++i) {
            const double r3 = low * std::pow(high / low, double(i) / kSteps);
            if (fourthOrderWith(k, c1, r3))
                range = range ? std::pair(range->first, r3) : std::pair(r3, r3);
        }
        return range;
    };
    constexpr int kSteps = 48;
    std::optional<std::pair<double, double>> c1Range;
    for (int i = 1; i < kSteps; ++i) {
        const double c1 = k.a0 * std::pow(1e-4, 1 - double(i) / kSteps);
        if (r3Range(c1))
            c1Range = c1Range ? std::pair(c1Range->first, c1) : std::pair(c1, c1);
    }
    if (!c1Range)
        return std::nullopt;
    const double c1 = std::sqrt(c1Range->first * c1Range->second);
    const auto r3s = r3Range(c1);
    if (!r3s)
        return std::nullopt;
    return fourthOrderWith(k, c1, std::sqrt(r3s->first * r3s->second));
}

const char* orderName(int order) {
    return order == 2 ? "second" : order == 3 ? "third" : "fourth";
}

/// How far the designed loop may miss what was asked: the crossover relative to fc, the margin
/// in degrees. The closed forms meet both to rounding; a miss beyond this is digits lost to a
/// far-off gamma or pole ratio (parts 1e-100 apart), never a loop to hand out.
constexpr double kCrossoverTolerance = 1e-6;
constexpr double kMarginToleranceDeg = 1e-6;

/// The designed parts analysed as built: why their loop is not the one `in` asks for, or empty
/// where it crosses 0 dB at fc with the margin asked.
std::optional<std::string> missedAsk(const MarginInputs& in, const FilterParts& parts,
                                     const LoopGains& gains) {
    const auto loop = AnalyseLoop(parts, gains);
    if (loop && std::fabs(loop->crossoverHz / in.crossoverHz - 1) <= kCrossoverTolerance &&
        std::fabs(loop->phaseMarginDeg - in.phaseMarginDeg) <= kMarginToleranceDeg)
        return std::nullopt;
    const std::string found = loop ? "crosses 0 dB at " + numberText(loop->crossoverHz) +
                                         " Hz with " + numberText(loop->phaseMarginDeg) +
                                         " degrees of margin"
                                   : "has no 0 dB crossing";
    std::string inputs = "gamma (" + numberText(in.gamma) + ")";
    if (in.order >= 3)
        inputs += std::string(in.order == 4 ? ", " : " or ") + "T31 (" + numberText(in.t31) + ")";
    if (in.order == 4)
        inputs += " or T43 (" + numberText(in.t43) + ")";
    return "The " + std::string(orderName(in.order)) +
           "-order filter for these inputs is not the loop asked for (a crossover of " +
           numberText(in.crossoverHz) + " Hz with " + numberText(in.phaseMarginDeg) +
           " degrees of margin): analysed from its parts it " + found + ". Bring " + inputs +
           " nearer to 1.";
}

} // namespace

std::optional<std::string> MarginProblem(const MarginInputs& inputs, const LoopGains& gains) {
    const auto result = DesignByMargin(inputs, gains);
    if (const auto* problem = std::get_if<std::string>(&result))
        return *problem;
    return std::nullopt;
}

std::variant<MarginDesign, std::string> DesignByMargin(const MarginInputs& inputs,
                                                       const LoopGains& gains) {
    if (inputs.order < 2 || inputs.order > 4)
        return std::string("The filter's order must be 2, 3 or 4.");
    if (!positiveFinite(inputs.crossoverHz))
        return std::string("The crossover frequency must be above 0 Hz.");
    if (!(inputs.phaseMarginDeg > 0 && inputs.phaseMarginDeg < 90))
        return std::string("The phase margin must lie between 0 and 90 degrees.");
    if (!positiveFinite(inputs.gamma))
        return std::string("Gamma must be above 0.");
    if (inputs.order >= 3 && !positiveFinite(inputs.t31))
        return std::string("The pole ratio T31 must be above 0.");
    if (inputs.order == 4 && !positiveFinite(inputs.t43))
        return std::string("The pole ratio T43 must be above 0.");
    const double forward = gains.detectorGain * 2 * kPi * gains.vcoGain / gains.divideRatio;
    if (!positiveFinite(gains.detectorGain) || !positiveFinite(gains.vcoGain) ||
        !positiveFinite(gains.divideRatio) || !positiveFinite(forward))
        return std::string("The loop's gains (the charge-pump current, Kvco and N) must be above "
                           "0: calculate a complete design first.");

    MarginDesign design{inputs, timeConstantsOf(inputs, gains), {}};
    const MarginTimeConstants& k = design.constants;
    const double values[] = {k.t1, k.t2, k.a0, k.a1};
    if (!std::all_of(std::begin(values), std::end(values), positiveFinite))
        return std::string("The crossover frequency is too far from the loop's gains for a "
                           "filter: change the crossover frequency.");
    const auto parts = inputs.order == 2   ? secondOrderParts(k)
                       : inputs.order == 3 ? thirdOrderParts(k)
                                           : fourthOrderParts(k);
    if (!parts) {
        std::string ratios = inputs.order >= 3 ? " or T31 (" + numberText(inputs.t31) + ")" : "";
        if (inputs.order == 4)
            ratios += " or T43 (" + numberText(inputs.t43) + ")";
        return "No passive " + std::string(orderName(inputs.order)) + "-order filter gives a " +
               numberText(inputs.phaseMarginDeg) +
               "-degree margin with these pole ratios: " + "lower the phase margin" + ratios + ".";
    }
    if (auto missed = missedAsk(inputs, *parts, gains))
        return *missed;
    design.parts = *parts;
    return design;
}

} // namespace marrowick::analysis
