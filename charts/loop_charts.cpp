// The loop charts' samples: the real network evaluated over the chart's span beside the main
// window's formula curves.
#include "charts/loop_charts.h"

#include "analysis/lock_time.h"
#include "analysis/loop_network.h"
#include "plots/plot_samples.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace marrowick::charts {

using namespace analysis;

namespace {

constexpr int kPointsPerDecade = 50; // about one a pixel on a chart as wide as the window
// These are intervals, not samples: lockChart counts up to and including this number, so a loop's
// error curve has 1001 points and reaches both ends of the span.
constexpr int kLockPoints = 1000;
/// At most this many of the window's settling samples go on the chart (it draws one every half
/// microsecond).
constexpr std::size_t kLargestFormulaCurve = 2000;

// One real network to draw: the words that end its curve and mark names, the source they carry,
// and pointers to its parts and figures. The figures' frequency and lock time results may be
// absent, so each use tests for them first.
struct Loop {
    const char* name;
    CurveSource source;
    const FilterParts* parts;
    const LoopFigures* figures;
};

// The exact loop comes before the fitted one, which fixes the order of curves and marks in the
// charts below. The entries point into `analysis` and must not outlive it.
std::vector<Loop> loopsOf(const DesignAnalysis& analysis) {
    return {{"exact parts", CurveSource::Exact, &analysis.exact, &analysis.report.exact},
            {"fitted parts", CurveSource::Fitted, &analysis.fitted, &analysis.report.fitted}};
}

/// A frequency span around the crossovers: three decades each way of the lowest and highest.
void frequencySpan(ChartData& chart, const DesignAnalysis& analysis) {
    double low = analysis.formula.crossoverHz;
    double high = low;
    for (const Loop& loop : loopsOf(analysis))
        if (loop.figures->frequency) {
            const double f = loop.figures->frequency->crossoverHz;
            // A formula crossover that is zero, negative or NaN gives way to the loop's own here;
            // a plain std::min would carry it into the span.
            low = std::isfinite(low) && low > 0 ? std::min(low, f) : f;
            high = std::isfinite(high) && high > 0 ? std::max(high, f) : f;
        }
    // With no usable crossover at all, 1 kHz stands in and the span becomes 1 Hz to 1 MHz. The
    // condition is negated so that NaN, which fails every comparison, also lands here.
    if (!(low > 0 && std::isfinite(high)))
        low = high = 1e3;
    // The ends are rounded out to whole decades before the three are added. With every crossover
    // at 20 kHz, log10 is about 4.3: floor 4 less 3 gives 10 Hz, and ceiling 5 plus 3 gives 100
    // MHz.
    chart.xMin = std::pow(10.0, std::floor(std::log10(low)) - 3);
    chart.xMax = std::pow(10.0, std::ceil(std::log10(high)) + 3);
}

std::vector<double> logFrequencies(const ChartData& chart) {
    // Points are evenly spaced in the logarithm, so xMin and xMax must already be set by
    // frequencySpan. From 10 Hz to 100 MHz is 7 decades, giving 7 * 50 + 1 = 351 points with both
    // ends included. That function's span is at least six decades, which keeps the divisor `count
    // - 1` well above zero.
    const double decades = std::log10(chart.xMax / chart.xMin);
    const int count = int(std::lround(decades * kPointsPerDecade)) + 1;
    std::vector<double> f(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        f[std::size_t(i)] = chart.xMin * std::pow(10.0, decades * i / (count - 1));
    return f;
}

double decibels(std::complex<double> value) {
    // The factor is 20 because the value is an amplitude ratio: a magnitude of 10 gives 20 dB, and
    // zero gives minus infinity.
    return 20 * std::log10(std::abs(value));
}

/// The window's formula samples of `kind`, columns of a sample table.
void addFormulaCurve(ChartData& chart, PlotKind kind, LoopDesign design,
                     std::string_view filterOrder, std::size_t xColumn,
                     const std::vector<std::pair<std::size_t, int>>& yColumns,
                     const std::vector<std::string>& names) {
    // Each pair in `yColumns` is a table column and the chart axis for its curve, so {2, 1} puts
    // table column 2 on the second axis. `names` needs an entry for each pair.
    const SampleTable table = PlottedSamples(kind, design, filterOrder);
    // The window's sweep runs back and forth over each decade, most frequencies several times:
    // the chart takes each frequency once, in order.
    for (std::size_t c = 0; c < yColumns.size(); ++c) {
        std::vector<std::pair<double, double>> points;
        for (std::size_t row = 0; row < table.rowCount(); ++row) {
            // The test is made column by column, so a row left out of one curve can still appear
            // in another.
            const double y = table.at(row, yColumns[c].first);
            if (std::isfinite(y))
                points.emplace_back(table.at(row, xColumn), y);
        }
        // Sorting has to come before std::unique, which drops only adjacent repeats. Because the
        // sort is stable, the sample kept for a repeated frequency is the earliest in the table.
        std::stable_sort(points.begin(), points.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        points.erase(std::unique(points.begin(), points.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     points.end());
        ChartCurve curve{names[c], CurveSource::Formula, yColumns[c].second, {}, {}};
        for (const auto& [x, y] : points) {
            curve.x.push_back(x);
            curve.y.push_back(y);
        }
        chart.curves.push_back(std::move(curve));
    }
}

void openLoopChart(ChartData& chart, const LoopDesign& design, std::string_view filterOrder,
                   const DesignAnalysis& analysis) {
    chart.title = "Open-loop gain and phase";
    chart.xTitle = "Frequency (Hz)";
    chart.xColumn = "frequency_hz";
    chart.yTitle[0] = "Gain (dB)";
    chart.yColumn[0] = "gain_db";
    chart.yTitle[1] = "Phase (deg)";
    chart.yColumn[1] = "phase_deg";
    chart.logX = true;
    frequencySpan(chart, analysis);
    chart.yMin[0] = -80;
    chart.yMax[0] = 80;
    chart.yMin[1] = -270;
    chart.yMax[1] = -90;
    const std::vector<double> frequencies = logFrequencies(chart);
    const LoopGains gains = GainsOf(design);
    for (const Loop& loop : loopsOf(analysis)) {
        const Rational open = OpenLoop(LadderOf(*loop.parts), gains);
        ChartCurve gain{std::string("gain, ") + loop.name, loop.source, 0, frequencies, {}};
        ChartCurve phase{std::string("phase, ") + loop.name, loop.source, 1, frequencies, {}};
        // A passive ladder's loop starts at -180 degrees; the phase runs on from there unwrapped.
        double previous = -180;
        for (const double f : frequencies) {
            const std::complex<double> g = open({0, 2 * std::numbers::pi * f});
            gain.y.push_back(decibels(g));
            double degrees = std::arg(g) * 180 / std::numbers::pi;
            // std::arg answers between -180 and 180 degrees, so whole turns are added to land
            // within half a turn of the previous phase. After -180, a raw 179 gives round(-359 /
            // 360) = -1 and becomes -181 instead of jumping up. This relies on the frequencies
            // being in rising order.
            degrees += 360 * std::round((previous - degrees) / 360);
            phase.y.push_back(degrees);
            // A phase that is not finite is not kept as the reference, since it would make every
            // later one NaN.
            if (std::isfinite(degrees))
                previous = degrees;
        }
        chart.curves.push_back(std::move(gain));
        chart.curves.push_back(std::move(phase));
        if (loop.figures->frequency)
            chart.verticals.push_back({std::string("crossover, ") + loop.name, loop.source,
                                       loop.figures->frequency->crossoverHz});
    }
    addFormulaCurve(chart, PlotKind::OpenLoopPlot, design, filterOrder, 0, {{1, 0}, {2, 1}},
                    {"gain, window's formula", "phase, window's formula"});
}

void closedLoopChart(ChartData& chart, const LoopDesign& design, std::string_view filterOrder,
                     const DesignAnalysis& analysis) {
    chart.title = "Closed-loop gain";
    chart.xTitle = "Frequency (Hz)";
    chart.xColumn = "frequency_hz";
    chart.yTitle[0] = "Gain (dB)";
    chart.yColumn[0] = "gain_db";
    chart.logX = true;
    frequencySpan(chart, analysis);
    chart.yMin[0] = -60;
    chart.yMax[0] = 10;
    const std::vector<double> frequencies = logFrequencies(chart);
    const LoopGains gains = GainsOf(design);
    for (const Loop& loop : loopsOf(analysis)) {
        const Rational closed = ClosedLoop(OpenLoop(LadderOf(*loop.parts), gains));
        ChartCurve gain{std::string("gain, ") + loop.name, loop.source, 0, frequencies, {}};
        for (const double f : frequencies)
            gain.y.push_back(decibels(closed({0, 2 * std::numbers::pi * f})));
        chart.curves.push_back(std::move(gain));
        if (loop.figures->frequency)
            chart.verticals.push_back({std::string("-3 dB, ") + loop.name, loop.source,
                                       loop.figures->frequency->bandwidth3dBHz});
    }
    addFormulaCurve(chart, PlotKind::ClosedLoopPlot, design, filterOrder, 0, {{1, 0}},
                    {"gain, window's formula"});
    chart.verticals.push_back(
        {"-3 dB, window's formula", CurveSource::Formula, analysis.formula.bandwidth3dBHz});
}

void lockChart(ChartData& chart, const LoopDesign& design, std::string_view filterOrder,
               const DesignAnalysis& analysis) {
    chart.title = "Frequency error after the jump";
    chart.xTitle = "Time (ms)";
    chart.xColumn = "time_ms";
    chart.timeReferenceS = analysis.formula.lockTimeS;
    chart.yTitle[0] = "Frequency error (Hz)";
    chart.yColumn[0] = "frequency_error_hz";
    // Long enough for the slowest of the lock times to show with half as much again after it.
    double longest = analysis.formula.lockTimeS;
    for (const Loop& loop : loopsOf(analysis))
        if (loop.figures->lockTimeS)
            longest = std::max(longest, *loop.figures->lockTimeS);
    if (!(longest > 0 && std::isfinite(longest)))
        longest = 1e-3;
    // The span is in seconds while the chart's axis is in milliseconds, hence the factors of 1e3
    // below. A longest lock time of 0.2 ms gives a span of 0.3 ms, sampled every 0.3 microseconds.
    const double span = 1.5 * longest;
    chart.xMin = 0;
    chart.xMax = span * 1e3;
    const double band = design.FreqTolerance;
    // A tolerance of 1000 Hz shows errors from -10 to 10 kHz, which keeps the band readable
    // although the jump itself may run off the chart. Without a usable tolerance no limits are set
    // here.
    if (band > 0 && std::isfinite(band)) {
        chart.yMin[0] = -10 * band;
        chart.yMax[0] = 10 * band;
    }

    const LoopGains gains = GainsOf(design);
    for (const Loop& loop : loopsOf(analysis)) {
        const auto response =
            SolveStepResponse(ClosedLoop(OpenLoop(LadderOf(*loop.parts), gains)), design.FreqStep);
        // A loop whose step response cannot be solved gets neither a curve nor a lock time mark;
        // the other loop and the formula curve are still drawn.
        if (!response)
            continue;
        ChartCurve error{std::string("error, ") + loop.name, loop.source, 0, {}, {}};
        for (int i = 0; i <= kLockPoints; ++i) {
            const double t = span * i / kLockPoints;
            error.x.push_back(t * 1e3);
            error.y.push_back(FrequencyErrorAt(*response, t));
        }
        chart.curves.push_back(std::move(error));
        if (loop.figures->lockTimeS)
            chart.verticals.push_back({std::string("lock time, ") + loop.name, loop.source,
                                       *loop.figures->lockTimeS * 1e3});
    }

    // The window's settling curve, over the same span; its pane's time scale is in ms.
    LoopDesign formula = design;
    // The time scale is changed on a copy, so the caller's design keeps the one it came with.
    formula.TimeScale = span * 1e3;
    const SampleTable table = PlottedSamples(PlotKind::SettlingPlot, formula, filterOrder);
    ChartCurve curve{"error, window's formula", CurveSource::Formula, 0, {}, {}};
    // Long tables are thinned by taking every n-th row: 10000 rows give a step of 5. Below 2000
    // rows the division gives 0, and the lower bound of 1 is what lets the loop advance.
    const std::size_t every = std::max<std::size_t>(1, table.rowCount() / kLargestFormulaCurve);
    for (std::size_t row = 0; row < table.rowCount(); row += every) {
        curve.x.push_back(table.at(row, 0) * 1e3);
        curve.y.push_back(table.at(row, 1));
    }
    chart.curves.push_back(std::move(curve));
    chart.verticals.push_back(
        {"lock time, window's formula", CurveSource::Formula, analysis.formula.lockTimeS * 1e3});
    chart.horizontals.push_back({"tolerance, +", CurveSource::Formula, band});
    chart.horizontals.push_back({"tolerance, -", CurveSource::Formula, -band});
}

} // namespace

ChartData LoopChart(ChartKind kind, const LoopDesign& design, std::string_view filterOrder,
                    const DesignAnalysis& analysis) {
    ChartData chart;
    chart.kind = kind;
    chart.id = ChartId(kind);
    switch (kind) {
    case ChartKind::OpenLoop:
        openLoopChart(chart, design, filterOrder, analysis);
        break;
    case ChartKind::ClosedLoop:
        closedLoopChart(chart, design, filterOrder, analysis);
        break;
    case ChartKind::Lock:
    case ChartKind::PhaseNoise: // not a loop chart: drawn as the lock chart
    case ChartKind::JitterSweep:
    case ChartKind::LockSimulation:
        // A chart drawn through this fallback still carries the kind and id that were asked for,
        // as both are set before the switch.
        lockChart(chart, design, filterOrder, analysis);
        break;
    }
    return chart;
}

} // namespace marrowick::charts
