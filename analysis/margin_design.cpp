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

#include "analysis/analysis_inputs.h"
#include "analysis/network_analysis.h"
#include "design/plain_number.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <string_view>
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
/// grid and bisected; each root a filter.
std::vector<FilterParts> fourthOrderWith(const MarginTimeConstants& k, double c1, double r3) {
    const double t2 = k.t2, a0 = k.a0;
    const double product = k.a3 / (t2 * c1 * r3); // C3 C4 R4
    const double across = r3 * (t2 * c1 - product);
    if (!std::isfinite(across) || across == 0)
        return {};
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
    std::vector<FilterParts> found;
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
            if (allPositive(p))
                found.push_back(p);
        }
        previous = c3;
    }
    return found;
}

/// The part of least resistor noise at `omega` among `candidates`, kept in `best`.
void keepQuietest(const std::vector<FilterParts>& candidates, double omega,
                  std::optional<FilterParts>& best, double& bestNoise) {
    for (const FilterParts& p : candidates) {
        const double noise = ResistorNoiseOhms(p, omega);
        if (std::isfinite(noise) && (!best || noise < bestNoise)) {
            best = p;
            bestNoise = noise;
        }
    }
}

/// The fourth order has two free parts, C1 and R3 (either may be locked). They are chosen for
/// the least resistor noise at the crossover (the noise the filter adds where the loop passes
/// it on to the VCO most, after Banerjee's chapter on loop-filter resistor noise): on a
/// logarithmic grid over the realisable values, then on a finer one between the best point's
/// neighbours.
std::optional<FilterParts> fourthOrderParts(const MarginTimeConstants& k, double omega,
                                            std::optional<double> lockedC1,
                                            std::optional<double> lockedR3) {
    const double r3Scale = k.a1 / k.a0 / k.a0; // the filter's time scale over its capacitance
    std::optional<FilterParts> best;
    double bestNoise = 0;
    const auto search = [&](double c1Low, double c1High, double r3Low, double r3High, int steps) {
        for (int i = 0; i <= steps; ++i) {
            const double c1 =
                lockedC1 ? *lockedC1 : c1Low * std::pow(c1High / c1Low, double(i) / steps);
            for (int j = 0; j <= steps; ++j) {
                const double r3 =
                    lockedR3 ? *lockedR3 : r3Low * std::pow(r3High / r3Low, double(j) / steps);
                keepQuietest(fourthOrderWith(k, c1, r3), omega, best, bestNoise);
                if (lockedR3)
                    break;
            }
            if (lockedC1)
                break;
        }
    };
    constexpr int kCoarse = 40, kFine = 8;
    search(k.a0 * 1e-4, k.a0, r3Scale * 1e-4, r3Scale * 1e4, kCoarse);
    if (!best)
        return std::nullopt;
    const double c1Step = std::pow(1e4, 1.0 / kCoarse), r3Step = std::pow(1e8, 1.0 / kCoarse);
    const FilterParts coarse = *best;
    search(coarse.c1 / c1Step, std::min(coarse.c1 * c1Step, k.a0), coarse.r3 / r3Step,
           coarse.r3 * r3Step, kFine);
    return best;
}

const char* orderName(int order) {
    return order == 2 ? "second" : order == 3 ? "third" : "fourth";
}

/// How far the designed loop may miss what was asked: the crossover relative to fc, the margin
/// in degrees. The closed forms meet both to rounding; a miss beyond this is digits lost to a
/// far-off gamma or pole ratio (parts 1e-100 apart), never a loop to hand out.
constexpr double kCrossoverTolerance = 1e-6;
constexpr double kMarginToleranceDeg = 1e-6;
/// How near a locked part's value the solved one must come (relative).
constexpr double kLockTolerance = 1e-10;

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

/// A locked part's value, where `in` locks it.
std::optional<double> lockedValue(const MarginInputs& in, std::string_view name) {
    for (const LockedPart& locked : in.lockedParts)
        if (locked.name == name)
            return locked.value;
    return std::nullopt;
}

/// The parts for the time constants `k`, the fourth order's locked C1 and R3 kept.
std::optional<FilterParts> partsFor(const MarginInputs& in, const MarginTimeConstants& k) {
    const double values[] = {k.t1, k.t2, k.a0, k.a1};
    if (!std::all_of(std::begin(values), std::end(values), positiveFinite))
        return std::nullopt;
    if (in.order == 2)
        return secondOrderParts(k);
    if (in.order == 3)
        return thirdOrderParts(k);
    return fourthOrderParts(k, 2 * kPi * in.crossoverHz, lockedValue(in, "C1"),
                            lockedValue(in, "R3"));
}

/// The T31 (the fourth order's T43 kept) whose poles attenuate by `in.spurAttenuationDb`: the
/// smallest on a logarithmic grid, bisected. The attenuation rises from 0 dB as T31 does.
std::optional<double> t31ForAttenuation(const MarginInputs& in, const LoopGains& gains,
                                        double detectorHz) {
    const double target = *in.spurAttenuationDb;
    const auto excess = [&](double t31) {
        MarginInputs tried = in;
        tried.t31 = t31;
        return MarginSpurAttenuationDb(tried, gains, detectorHz) - target;
    };
    constexpr int kSteps = 120;
    constexpr double kLowest = 1e-4, kHighest = 1e2;
    double previous = kLowest;
    for (int i = 1; i <= kSteps; ++i) {
        const double t31 = kLowest * std::pow(kHighest / kLowest, double(i) / kSteps);
        if (excess(previous) <= 0 && excess(t31) > 0)
            return decreasingRoot([&](double t) { return -excess(t); }, previous, t31);
        previous = t31;
    }
    return std::nullopt;
}

/// `in` with its pole ratios set by the asked attenuation, where one is asked, and its parts.
/// The fourth order's T43 is the one of least resistor noise at the crossover, on a grid, unless
/// `keepT43`.
std::optional<std::pair<MarginInputs, FilterParts>>
resolved(const MarginInputs& in, const LoopGains& gains, double detectorHz, bool keepT43) {
    if (!in.spurAttenuationDb || in.order == 2) {
        const auto parts = partsFor(in, timeConstantsOf(in, gains));
        return parts ? std::optional(std::pair(in, *parts)) : std::nullopt;
    }
    std::vector<double> t43s{in.t43};
    if (in.order == 4 && !keepT43)
        t43s = {0.05, 0.1, 0.2, 0.3, 0.5, 0.7, 1.0, 1.5};
    std::optional<std::pair<MarginInputs, FilterParts>> best;
    double bestNoise = 0;
    for (const double t43 : t43s) {
        MarginInputs tried = in;
        tried.t43 = t43;
        const auto t31 = t31ForAttenuation(tried, gains, detectorHz);
        if (!t31)
            continue;
        tried.t31 = *t31;
        const auto parts = partsFor(tried, timeConstantsOf(tried, gains));
        if (!parts)
            continue;
        const double noise = ResistorNoiseOhms(*parts, 2 * kPi * in.crossoverHz);
        if (!best || noise < bestNoise) {
            best.emplace(tried, *parts);
            bestNoise = noise;
        }
    }
    return best;
}

/// The part names an order has.
bool orderHasPart(int order, std::string_view name) {
    static constexpr std::string_view kNames[] = {"C1", "C2", "R2", "R3", "C3", "R4", "C4"};
    const int count = order == 4 ? 7 : order == 3 ? 5 : 3;
    return std::find(kNames, kNames + count, name) != kNames + count;
}

/// The one locked part the fourth order's free C1 and R3 do not take, if any.
std::vector<LockedPart> solvedLocks(const MarginInputs& in) {
    std::vector<LockedPart> solved;
    for (const LockedPart& locked : in.lockedParts)
        if (!(in.order == 4 && (locked.name == "C1" || locked.name == "R3")))
            solved.push_back(locked);
    return solved;
}

std::optional<std::string> locksProblem(const MarginInputs& in) {
    for (std::size_t i = 0; i < in.lockedParts.size(); ++i) {
        const LockedPart& locked = in.lockedParts[i];
        if (!orderHasPart(in.order, locked.name))
            return "The " + std::string(orderName(in.order)) + "-order filter has no part " +
                   locked.name + " to lock.";
        if (!positiveFinite(locked.value))
            return "The locked " + locked.name + " must be above 0.";
        for (std::size_t j = 0; j < i; ++j)
            if (in.lockedParts[j].name == locked.name)
                return locked.name + " is locked twice: lock it once.";
    }
    if (solvedLocks(in).size() > 1)
        return std::string("The margin design can hold one part at its value (in the fourth "
                           "order C1 and R3 besides): unlock all but one.");
    return std::nullopt;
}

/// The design with `lock` held at its value: gamma (the second order, and any order whose pole
/// ratios an attenuation sets) or T31 moved until the part equals its value, found on a
/// logarithmic grid and bisected. Empty where no value of it gives the part.
std::optional<std::pair<MarginInputs, FilterParts>> solveLock(const MarginInputs& in,
                                                              const LoopGains& gains,
                                                              double detectorHz,
                                                              const LockedPart& lock) {
    const bool byGamma = in.order == 2 || in.spurAttenuationDb.has_value();
    const double low = byGamma ? 0.1 : 1e-3, high = byGamma ? 10 : 1e2;
    const auto build = [&](double x) {
        MarginInputs tried = in;
        (byGamma ? tried.gamma : tried.t31) = x;
        return resolved(tried, gains, detectorHz, true);
    };
    const auto miss = [&](const std::pair<MarginInputs, FilterParts>& built) {
        return std::log(PartValue(built.second, lock.name) / lock.value);
    };
    constexpr int kSteps = 40;
    auto previous = build(low);
    double previousX = low;
    for (int i = 1; i <= kSteps; ++i) {
        const double x = low * std::pow(high / low, double(i) / kSteps);
        auto current = build(x);
        if (previous && current && std::signbit(miss(*previous)) != std::signbit(miss(*current))) {
            double a = previousX, b = x;
            const bool rising = miss(*previous) < 0;
            auto best = std::fabs(miss(*previous)) < std::fabs(miss(*current)) ? previous : current;
            for (int step = 0; step < 200; ++step) {
                const double middle = std::sqrt(a) * std::sqrt(b);
                if (!(middle > a && middle < b))
                    break;
                const auto built = build(middle);
                if (!built)
                    break;
                if (std::fabs(miss(*built)) < std::fabs(miss(*best)))
                    best = built;
                ((miss(*built) < 0) == rising ? a : b) = middle;
            }
            if (std::fabs(miss(*best)) <= kLockTolerance)
                return best;
        }
        previous = std::move(current);
        previousX = x;
    }
    return std::nullopt;
}

} // namespace

double SpurAttenuationDb(const MarginTimeConstants& constants,
                         const MarginTimeConstants& secondOrder, double detectorHz) {
    const double w = 2 * kPi * detectorHz;
    const auto magnitude = [w](const MarginTimeConstants& c) { // |Z(j w)|
        return std::hypot(1.0, w * c.t2) / (w * c.a0 * std::hypot(1.0, w * c.t1) *
                                            std::hypot(1.0, w * c.t3) * std::hypot(1.0, w * c.t4));
    };
    return 20 * std::log10(magnitude(secondOrder) / magnitude(constants));
}

double MarginSpurAttenuationDb(const MarginInputs& inputs, const LoopGains& gains,
                               double detectorHz) {
    MarginInputs second = inputs;
    second.order = 2;
    return SpurAttenuationDb(timeConstantsOf(inputs, gains), timeConstantsOf(second, gains),
                             detectorHz);
}

double ResistorNoiseOhms(const FilterParts& p, double omega) {
    using Complex = std::complex<double>;
    const Complex s(0, omega);
    const auto capacitor = [s](double c) {
        return 1.0 / (s * c);
    };
    // Of a unit current into each node, the share through the resistor towards the pump.
    const Complex z2 = p.r2 + capacitor(p.c2);
    const Complex through2 = capacitor(p.c1) / (capacitor(p.c1) + z2);
    if (!p.thirdOrder)
        return p.r2 * std::norm(through2);
    const Complex z1 = capacitor(p.c1) * z2 / (capacitor(p.c1) + z2);
    const Complex through3 = capacitor(p.c3) / (capacitor(p.c3) + p.r3 + z1);
    const double third = p.r3 * std::norm(through3) + p.r2 * std::norm(through3 * through2);
    if (!p.fourthOrder)
        return third;
    const Complex z3 = capacitor(p.c3) * (p.r3 + z1) / (capacitor(p.c3) + p.r3 + z1);
    const Complex through4 = capacitor(p.c4) / (capacitor(p.c4) + p.r4 + z3);
    return p.r4 * std::norm(through4) + std::norm(through4) * third;
}

std::optional<std::string> MarginProblem(const MarginInputs& inputs, const LoopGains& gains,
                                         double detectorHz) {
    const auto result = DesignByMargin(inputs, gains, detectorHz);
    if (const auto* problem = std::get_if<std::string>(&result))
        return *problem;
    return std::nullopt;
}

std::variant<MarginDesign, std::string> DesignByMargin(const MarginInputs& inputs,
                                                       const LoopGains& gains, double detectorHz) {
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
    if (inputs.spurAttenuationDb && inputs.order >= 3) {
        if (!(std::isfinite(*inputs.spurAttenuationDb) && *inputs.spurAttenuationDb > 0))
            return std::string("The spur attenuation at f_PFD must be above 0 dB.");
        if (!positiveFinite(detectorHz))
            return std::string("The spur attenuation is taken at f_PFD: give the reference "
                               "frequency.");
    }
    if (auto problem = locksProblem(inputs))
        return *problem;
    const double forward = gains.detectorGain * 2 * kPi * gains.vcoGain / gains.divideRatio;
    if (!positiveFinite(gains.detectorGain) || !positiveFinite(gains.vcoGain) ||
        !positiveFinite(gains.divideRatio) || !positiveFinite(forward))
        return std::string("The loop's gains (the charge-pump current, Kvco and N) must be above "
                           "0: calculate a complete design first.");
    const MarginTimeConstants first = timeConstantsOf(inputs, gains);
    const double values[] = {first.t1, first.t2, first.a0, first.a1};
    if (!std::all_of(std::begin(values), std::end(values), positiveFinite))
        return std::string("The crossover frequency is too far from the loop's gains for a "
                           "filter: change the crossover frequency.");

    auto found = resolved(inputs, gains, detectorHz, false);
    const std::vector<LockedPart> locks = solvedLocks(inputs);
    if (found && !locks.empty()) {
        MarginInputs around = inputs;
        around.t43 = found->first.t43; // the fourth order's quietest, held while gamma moves
        found = solveLock(around, gains, detectorHz, locks.front());
        if (!found) {
            const bool byGamma = inputs.order == 2 || inputs.spurAttenuationDb.has_value();
            return "No " + std::string(orderName(inputs.order)) + "-order filter with " +
                   locks.front().name + " at " + numberText(locks.front().value) +
                   " gives a crossover of " + numberText(inputs.crossoverHz) + " Hz with " +
                   numberText(inputs.phaseMarginDeg) + " degrees of margin for any " +
                   (byGamma ? "gamma" : "T31") + ": change or unlock " + locks.front().name + ".";
        }
    }
    if (!found) {
        if (inputs.spurAttenuationDb && inputs.order >= 3)
            return "No passive " + std::string(orderName(inputs.order)) + "-order filter gives " +
                   numberText(*inputs.spurAttenuationDb) + " dB of spur attenuation at " +
                   numberText(detectorHz) + " Hz with a " + numberText(inputs.phaseMarginDeg) +
                   "-degree margin: lower the attenuation or the phase margin.";
        if (!inputs.lockedParts.empty())
            return "No " + std::string(orderName(inputs.order)) +
                   "-order filter keeps the locked parts at their values with these inputs: "
                   "change or unlock them.";
        std::string ratios = inputs.order >= 3 ? " or T31 (" + numberText(inputs.t31) + ")" : "";
        if (inputs.order == 4)
            ratios += " or T43 (" + numberText(inputs.t43) + ")";
        return "No passive " + std::string(orderName(inputs.order)) + "-order filter gives a " +
               numberText(inputs.phaseMarginDeg) +
               "-degree margin with these pole ratios: " + "lower the phase margin" + ratios + ".";
    }
    MarginInputs used = found->first;
    used.lockedParts = inputs.lockedParts;
    if (auto missed = missedAsk(used, found->second, gains))
        return *missed;
    return MarginDesign{used, timeConstantsOf(used, gains), found->second};
}

} // namespace marrowick::analysis
