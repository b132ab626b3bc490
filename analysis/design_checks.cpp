#include "analysis/design_checks.h"

#include "analysis/requirements.h"
#include "design/plain_number.h"

#include <cmath>

namespace marrowick::analysis {

namespace {

/// `pattern` with its first and second number (%g, or %.Nf with N decimals, %g's digits for a
/// value too large for them) written as `a` and `b` are, in the C locale's digits whatever the
/// program's locale.
std::string formatted(std::string pattern, double a, double b = 0) {
    std::size_t from = 0;
    for (const double value : {a, b}) {
        const std::size_t at = pattern.find('%', from);
        if (at == std::string::npos)
            break;
        std::size_t end = at + 1;
        int decimals = -1;
        if (pattern.compare(end, 1, ".") == 0) {
            decimals = pattern[end + 1] - '0';
            end += 2;
        }
        const bool fixed = pattern[end] == 'f';
        const std::string text = fixed ? PlainFixed(value, decimals) : PlainNumber(value);
        pattern.replace(at, end + 1 - at, text);
        from = at + text.size();
    }
    return pattern;
}

bool isCapacitor(const NamedPart& part) {
    return part.name[0] == 'C';
}

} // namespace

std::vector<NamedPart> NamedParts(const FilterParts& parts) {
    std::vector<NamedPart> named{{"C1", parts.c1}, {"C2", parts.c2}, {"R2", parts.r2}};
    if (parts.thirdOrder) {
        named.push_back({"R3", parts.r3});
        named.push_back({"C3", parts.c3});
    }
    if (parts.thirdOrder && parts.fourthOrder) {
        named.push_back({"R4", parts.r4});
        named.push_back({"C4", parts.c4});
    }
    return named;
}

std::vector<DesignCheck> DesignChecks(const CheckInputs& in) {
    std::vector<DesignCheck> checks;
    const auto add = [&](const char* code, std::string message, double value, double threshold) {
        checks.push_back({code, std::move(message), value, threshold});
    };

    for (const NamedPart& part : NamedParts(in.fitted)) {
        if (!std::isfinite(part.value) || !(part.value > 0)) {
            add("part-not-realisable",
                std::string(part.name) + " is " + formatted("%g", part.value) +
                    ": no filter can be built with it",
                part.value, 0);
            continue;
        }
        // Beyond these, parasitic capacitance and leakage, not the part, set the behaviour.
        const bool capacitor = isCapacitor(part);
        const double low = capacitor ? kSmallestCapacitor : kSmallestResistor;
        const double high = capacitor ? kLargestCapacitor : kLargestResistor;
        if (part.value < low)
            add(capacitor ? "capacitor-small" : "resistor-small",
                std::string(part.name) +
                    formatted(" is %g, under %g: parasitics dominate there", part.value, low),
                part.value, low);
        else if (part.value > high)
            add(capacitor ? "capacitor-large" : "resistor-large",
                std::string(part.name) +
                    formatted(" is %g, over %g: leakage dominates there", part.value, high),
                part.value, high);
    }

    if (in.crossoverHz) {
        const double limit = kCrossoverPerReference * in.referenceHz;
        // Judged as printed: a crossover that prints as the limit is not above it.
        if (PlainNumber(*in.crossoverHz) != PlainNumber(limit) && *in.crossoverHz > limit)
            add("crossover-high",
                formatted("the loop crosses 0 dB at %g Hz, above a tenth of the phase detector's "
                          "frequency (%g Hz): the continuous model no longer describes it",
                          *in.crossoverHz, limit),
                *in.crossoverHz, limit);
        if (in.crossings > 1)
            add("several-crossovers",
                formatted("the open-loop gain falls through 0 dB %g times; the figures take the "
                          "highest, at %g Hz",
                          in.crossings, *in.crossoverHz),
                in.crossings, 1);
    }

    if (in.phaseMarginDeg) {
        if (*in.phaseMarginDeg < in.marginThresholdDeg &&
            PlainFixed(*in.phaseMarginDeg, 1) != PlainFixed(in.marginThresholdDeg, 1))
            add("margin-low",
                formatted("the phase margin is %.1f degrees, under %.1f: the loop rings and "
                          "overshoots",
                          *in.phaseMarginDeg, in.marginThresholdDeg),
                *in.phaseMarginDeg, in.marginThresholdDeg);
        if (in.designPhaseMarginDeg &&
            *in.phaseMarginDeg < *in.designPhaseMarginDeg - kFittedMarginLossDeg)
            add("fitted-margin-lost",
                formatted("the fitted parts keep %.1f degrees of phase margin, %.1f less than "
                          "the design's",
                          *in.phaseMarginDeg, *in.designPhaseMarginDeg - *in.phaseMarginDeg),
                *in.phaseMarginDeg, *in.designPhaseMarginDeg - kFittedMarginLossDeg);
    }

    if (in.lockTimeLimitS && !MeetsLimit(in.lockTimeS, in.lockTimeLimitS))
        add("lock-time-long",
            in.lockTimeS
                ? formatted("the loop locks in %g s, longer than the %g s asked", *in.lockTimeS,
                            *in.lockTimeLimitS)
                : formatted("the loop does not settle, and %g s is asked", *in.lockTimeLimitS, 0),
            in.lockTimeS.value_or(0), *in.lockTimeLimitS);
    if (in.peakingLimitDb && in.peakingDb && *in.peakingDb > *in.peakingLimitDb &&
        PlainFixed(*in.peakingDb, 2) != PlainFixed(*in.peakingLimitDb, 2))
        add("peaking-high",
            formatted("the closed loop peaks %.2f dB, above the %.2f dB asked", *in.peakingDb,
                      *in.peakingLimitDb),
            *in.peakingDb, *in.peakingLimitDb);

    if (in.sampled) {
        if (!in.sampled->stable)
            add("sampled-unstable",
                "once the phase detector's sampling is modelled the loop is unstable", 0, 0);
        else if (in.phaseMarginDeg && in.sampled->phaseMarginDeg &&
                 *in.sampled->phaseMarginDeg < *in.phaseMarginDeg - kSampledMarginLossDeg)
            add("sampled-margin-lost",
                formatted("the phase detector's sampling takes the phase margin from %.1f to "
                          "%.1f degrees",
                          *in.phaseMarginDeg, *in.sampled->phaseMarginDeg),
                *in.sampled->phaseMarginDeg, *in.phaseMarginDeg - kSampledMarginLossDeg);
    }
    return checks;
}

} // namespace marrowick::analysis
