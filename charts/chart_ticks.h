// Where a chart's axes take their ticks, one rule for the window's Qt Charts axes and the report's
// and the tool's pictures: a logarithmic axis at its decades, a linear one at round steps (angles
// at angles' steps, noise densities every 20 dB).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marrowick::charts {

struct AxisTick {
    double value = 0;
    std::string label; ///< empty for a minor tick, or a decade left unlabelled
    bool major = true;
};

/// The ticks of a logarithmic axis from `low` to `high` (both above 0): a major tick at each
/// decade, labelled "1", "10", "100", "1k", "10k", ... ("1m" for 0.001), and minor ticks at 2 to
/// 9 times it; past ten decades every other decade is labelled and there are no minor ticks.
std::vector<AxisTick> LogAxisTicks(double low, double high);

/// The most steps between a linear axis's ticks where its length sets no fewer.
inline constexpr int kMostTickSteps = 8;

/// What a linear axis holds, for its steps.
enum class TickUnit {
    Plain,
    Degrees,      ///< at 15, 30, 45, 90 or 180 degrees where the span suits
    NoiseDensity, ///< dBc/Hz: every 20 dB, which is how phase noise is read, up to 200 dB
};
/// The unit of a value column: "_deg" degrees, "dbc_hz" a noise density, else plain.
TickUnit TickUnitOf(std::string_view column);

/// The step between a linear axis's ticks from `low` to `high`: some four to nine ticks at 1, 2
/// or 5 times a power of ten, or the unit's own steps; 0 where the span is empty or not finite.
/// The ticks lie at whole multiples of the step. `mostSteps` below 8 asks for fewer, as a short
/// axis on screen needs.
double LinearTickStep(double low, double high, TickUnit unit = TickUnit::Plain,
                      int mostSteps = kMostTickSteps);

/// The ticks of a linear axis from `low` to `high` at LinearTickStep, every one labelled (with a
/// prefix past 1e5 and below 1e-3: "50u").
std::vector<AxisTick> LinearAxisTicks(double low, double high, TickUnit unit = TickUnit::Plain);

/// How a time axis reads: its values times `factor`, in `unit`.
struct TimeUnit {
    double factor = 1;
    std::string unit; ///< "ns", "µs", "ms" or "s"
};
/// For a column of times ("..._s" seconds, "..._ms" milliseconds), the unit in which `reference`
/// (in the column's units: the design's lock time, or the largest time on view) reads from 1 to
/// below 1000, from ns to s; none for any other column or a reference not above 0.
std::optional<TimeUnit> TimeUnitOf(std::string_view column, double reference);
/// `title` with its time unit in brackets as `unit`'s: "Time (ms)" as "Time (µs)".
std::string TimeTitle(const std::string& title, const TimeUnit& unit);
/// The unit of a time axis from `low` to `high` in `column`'s units: that of `referenceS`
/// seconds where it is above 0, else that of the larger end.
std::optional<TimeUnit> TimeAxisUnit(std::string_view column, double referenceS, double low,
                                     double high);

} // namespace marrowick::charts
