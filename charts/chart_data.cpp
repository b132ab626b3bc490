// The charts' names in the tool and their samples as CSV.
#include "charts/chart_data.h"

#include "design/plain_number.h"

#include <cmath>

namespace marrowick::charts {

namespace {

/// A CSV field: quoted where it holds a comma or a quote.
std::string field(const std::string& text) {
    if (text.find_first_of(",\"") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote inside a quoted field is doubled, so that a reader does not take it for the
        // closing one: a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

std::string CsvNumber(double value) {
    return std::isfinite(value) ? PlainNumber(value, 17) : std::string();
}

std::optional<ChartKind> ChartKindNamed(std::string_view id) {
    // The lookup goes through ChartId, so the two directions cannot disagree; a new kind must join
    // this list too, or its name is not found.
    for (const ChartKind kind :
         {ChartKind::OpenLoop, ChartKind::ClosedLoop, ChartKind::Lock, ChartKind::PhaseNoise,
          ChartKind::JitterSweep, ChartKind::LockSimulation})
        if (ChartId(kind) == id)
            return kind;
    return std::nullopt;
}

std::string_view ChartId(ChartKind kind) {
    switch (kind) {
    case ChartKind::OpenLoop:
        return "open-loop-real";
    case ChartKind::ClosedLoop:
        return "closed-loop-real";
    case ChartKind::Lock:
        return "lock-real";
    case ChartKind::PhaseNoise:
        return "phase-noise";
    case ChartKind::JitterSweep:
        return "jitter-sweep";
    case ChartKind::LockSimulation:
        break;
    }
    return "lock-sim";
}

std::string ChartCsv(const ChartData& chart) {
    const bool twoAxes = !chart.yColumn[1].empty();
    std::string csv = "curve," + chart.xColumn + ',' + chart.yColumn[0];
    if (twoAxes)
        csv += ',' + chart.yColumn[1];
    csv += '\n';
    const auto row = [&](const std::string& name, const std::string& x, int axis,
                         const std::string& y) {
        // The value stands under its own axis's column and the other axis's cell stays empty, so
        // that each line has as many cells as the heading: on axis 1, -120 at x = 10 gives
        // "name,10,,-120".
        csv += field(name) + ',' + x + ',' + (axis == 0 ? y : std::string());
        if (twoAxes)
            csv += ',' + (axis == 1 ? y : std::string());
        csv += '\n';
    };
    // The loop counts the x samples, so a curve's y must hold at least as many.
    for (const ChartCurve& curve : chart.curves)
        for (std::size_t i = 0; i < curve.x.size(); ++i)
            row(curve.name, CsvNumber(curve.x[i]), curve.axis, CsvNumber(curve.y[i]));
    for (const ChartMark& mark : chart.verticals)
        row("mark: " + mark.name, CsvNumber(mark.at), 0, {});
    // A horizontal mark's value goes in the left axis's column, its x cell empty.
    for (const ChartMark& mark : chart.horizontals)
        row("mark: " + mark.name, {}, 0, CsvNumber(mark.at));
    return csv;
}

} // namespace marrowick::charts
