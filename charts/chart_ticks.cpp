// The axes' tick rules.
#include "charts/chart_ticks.h"

#include "analysis/engineering_units.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace marrowick::charts {

namespace {

// The smallest of 1, 2, 5 or 10 times a power of ten that covers the span in `wanted` steps: a
// span of 70 in 8 gives 8.75 raw, so 10. The slack of 1e-9 keeps a rounding error in `raw` from
// pushing an exact 5 up to 10.
double niceStep(double span, int wanted) {
    const double raw = span / wanted;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (raw <= factor * power * (1 + 1e-9))
            return factor * power;
    return 10 * power;
}

std::string linearLabel(double value, double step) {
    // A tick that is zero but for rounding, or a negative zero from the ceil in LinearAxisTicks,
    // would otherwise be labelled as a tiny number or "-0".
    if (std::fabs(value) < step * 1e-6)
        value = 0;
    // Beside labels with prefixes ("50u") a plain 0, not "0.00000".
    if (value == 0 && step < 1e-3)
        return "0";
    if (std::fabs(value) >= 1e5 || (value != 0 && std::fabs(value) < 1e-3))
        return analysis::FormatEngineering(value, 4);
    // Just enough decimals to tell neighbouring ticks apart: one for a step of 0.5, none for 20.
    // The slack keeps 0.01 at two where its logarithm comes out a hair too large.
    const int decimals = std::max(0, int(std::ceil(-std::log10(step) - 1e-9)));
    // to_chars, not printf: the window's locale may put a comma for the point.
    char text[400];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return {text, end.ptr};
}

} // namespace

std::vector<AxisTick> LogAxisTicks(double low, double high) {
    std::vector<AxisTick> ticks;
    if (!(low > 0 && high > low && std::isfinite(high)))
        return ticks;
    // The decades are rounded outwards so that a partly visible one still gives its minor ticks:
    // from 20 up, the loop starts at 10, drops that tick as out of range and keeps 20 to 90.
    const int first = int(std::floor(std::log10(low)));
    const int last = int(std::ceil(std::log10(high)));
    if (last - first > 400)
        return ticks;
    const bool dense = last - first > 10;
    for (int decade = first; decade <= last; ++decade) {
        const double value = std::pow(10.0, decade);
        if (value >= low * (1 - 1e-12) && value <= high * (1 + 1e-12)) {
            const bool labelled = !dense || (decade - first) % 2 == 0;
            ticks.push_back(
                {value, labelled ? analysis::FormatEngineering(value) : std::string(), true});
        }
        if (dense)
            continue;
        for (int m = 2; m <= 9; ++m) {
            const double minor = m * value;
            if (minor >= low && minor <= high)
                ticks.push_back({minor, std::string(), false});
        }
    }
    std::sort(ticks.begin(), ticks.end(),
              [](const AxisTick& a, const AxisTick& b) { return a.value < b.value; });
    return ticks;
}

TickUnit TickUnitOf(std::string_view column) {
    if (column.ends_with("_deg"))
        return TickUnit::Degrees;
    if (column.ends_with("dbc_hz"))
        return TickUnit::NoiseDensity;
    return TickUnit::Plain;
}

double LinearTickStep(double low, double high, TickUnit unit, int mostSteps) {
    const double span = high - low;
    if (!(span > 0) || !std::isfinite(span))
        return 0;
    // At least one step, since niceStep divides by this count.
    mostSteps = std::clamp(mostSteps, 1, kMostTickSteps);
    // A full 360 degrees at 8 steps takes 45: 15 and 30 would need 24 and 12 steps, over the 9
    // allowed. Where even 180 is too fine for a small `mostSteps`, the plain steps below apply.
    if (unit == TickUnit::Degrees && span >= 60 && span <= 1440)
        for (const double angle : {15.0, 30.0, 45.0, 90.0, 180.0})
            if (span / angle <= mostSteps + 1)
                return angle;
    if (unit == TickUnit::NoiseDensity && span >= 40 && span <= 20.0 * (mostSteps + 2))
        return 20;
    const double step = niceStep(span, mostSteps);
    return step > 0 && std::isfinite(step) ? step : 0;
}

std::vector<AxisTick> LinearAxisTicks(double low, double high, TickUnit unit) {
    std::vector<AxisTick> ticks;
    const double step = LinearTickStep(low, high, unit);
    if (!(step > 0))
        return ticks;
    // The slack keeps a tick at `low` itself when the division lands just above a whole number.
    const double first = std::ceil(low / step - 1e-9);
    // Each tick is computed as k times the step, not by adding steps up, so errors do not
    // accumulate. The cap of 50 also ends the loop where k is so large that adding 1 no longer
    // changes it.
    for (double k = first; k * step <= high + step * 1e-9 && ticks.size() < 50; ++k)
        ticks.push_back({k * step, linearLabel(k * step, step), true});
    return ticks;
}

std::optional<TimeUnit> TimeUnitOf(std::string_view column, double reference) {
    const bool milliseconds = column.ends_with("_ms");
    if (!(milliseconds || column.ends_with("_s")) || !(reference > 0) || !std::isfinite(reference))
        return std::nullopt;
    // The unit is chosen in seconds, but the factor must apply to the column's own values: 0.25 in
    // a "_ms" column is 2.5e-4 s, so the unit is µs and the factor 1e6 * 1e-3 = 1000, which reads
    // 250.
    const double seconds = milliseconds ? reference * 1e-3 : reference;
    const double toSeconds = milliseconds ? 1e-3 : 1;
    static const struct {
        double below;
        double factor;
        const char* unit;
    } kUnits[] = {{1e-6, 1e9, "ns"}, {1e-3, 1e6, "\u00b5s"}, {1, 1e3, "ms"}};
    // The units run from the smallest up and the first that fits is taken. The slack lets a
    // reference a rounding error short of 1 ms read as 1 ms, not 1000 µs.
    for (const auto& u : kUnits)
        if (seconds < u.below * (1 - 1e-12))
            return TimeUnit{u.factor * toSeconds, u.unit};
    return TimeUnit{toSeconds, "s"};
}

std::optional<TimeUnit> TimeAxisUnit(std::string_view column, double referenceS, double low,
                                     double high) {
    // TimeUnitOf expects its reference in the column's units, so the seconds are converted for a
    // "_ms" column.
    if (referenceS > 0 && std::isfinite(referenceS))
        return TimeUnitOf(column, column.ends_with("_ms") ? referenceS * 1e3 : referenceS);
    // If both ends are 0 the reference is 0 and there is no unit.
    return TimeUnitOf(column, std::max(std::fabs(low), std::fabs(high)));
}

std::string TimeTitle(const std::string& title, const TimeUnit& unit) {
    for (const std::string_view plain : {"(ms)", "(s)"})
        if (title.ends_with(plain))
            return title.substr(0, title.size() - plain.size()) + "(" + unit.unit + ")";
    // A title without a known time unit at its end keeps its text and gains one: "Time" becomes
    // "Time (ms)".
    return title + " (" + unit.unit + ")";
}

} // namespace marrowick::charts
