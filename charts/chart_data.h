// A chart as plain data: its title, axes, curves and marks, so that the window draws it with Qt
// Charts and the report and the tool draw it as a picture, all from the same samples; its name in
// the tool and its samples as CSV.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marrowick::charts {

enum class ChartKind { OpenLoop, ClosedLoop, Lock, PhaseNoise, JitterSweep, LockSimulation };

/// Whose curve: the drawing gives each its own colour and dash. The loop charts show the exact
/// and fitted parts beside the formulas; the noise chart a curve per source and the total.
enum class CurveSource {
    Exact,
    Fitted,
    Formula,
    Reference,
    Chip,
    Vco,
    R2,
    R3,
    R4,
    Total,
    Simulated, ///< the lock simulation's
    Counted,   ///< the lock simulation's frequency as the divider counts it, a period at a time
};

struct ChartCurve {
    std::string name;
    CurveSource source = CurveSource::Exact;
    int axis = 0; ///< 0 the left value axis, 1 the right (the open loop's phase)
    std::vector<double> x, y;
};

/// A vertical line at x (the lock times) or a horizontal one at y (the tolerance band).
struct ChartMark {
    std::string name;
    CurveSource source = CurveSource::Exact;
    double at = 0;
};

struct ChartData {
    ChartKind kind = ChartKind::OpenLoop;
    std::string id;                             ///< "open-loop-real", ...: the tool's names
    std::string title;                          ///< "Open-loop gain and phase", ...
    std::string xTitle, xColumn;                ///< "Frequency (Hz)", "frequency_hz"
    std::array<std::string, 2> yTitle, yColumn; ///< per value axis; the second may be empty
    bool logX = false;
    double xMin = 0, xMax = 1;                       ///< the span on view at first
    std::array<std::optional<double>, 2> yMin, yMax; ///< a range to show at first, where not all
    std::vector<ChartCurve> curves;
    std::vector<ChartMark> verticals, horizontals;
    /// A time the time axis takes its unit from (the design's lock time), so that every time
    /// chart of a design reads in one unit; 0: the largest time on view.
    double timeReferenceS = 0;
};

/// The charts' names in the tool: "open-loop-real", "closed-loop-real", "lock-real",
/// "phase-noise", "jitter-sweep", "lock-sim".
std::optional<ChartKind> ChartKindNamed(std::string_view id);
std::string_view ChartId(ChartKind kind);

/// The chart's samples as CSV: a heading "curve,<xColumn>,<yColumn[0]>[,<yColumn[1]>]", then a
/// line per sample, its value under its axis's column, at full precision (NaN cells empty);
/// then the marks, named "mark: <name>", a vertical one with its x, a horizontal one with its y.
std::string ChartCsv(const ChartData& chart);

/// A CSV cell of a value: 17 significant digits in the C locale, which read back exactly; empty
/// where the value is not finite.
std::string CsvNumber(double value);

} // namespace marrowick::charts
