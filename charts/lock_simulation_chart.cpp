// The simulated jump beside the linear models: the simulation's own samples, the fitted network's
// step response and the window's settling curve over the same span, in seconds; and the run's
// phase error at the reference edges over that span.
#include "charts/lock_simulation_chart.h"

#include "analysis/lock_time.h"
#include "analysis/loop_network.h"
#include "plots/plot_samples.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace marrowick::charts {

using namespace analysis;

namespace {

constexpr int kLinearPoints = 1000;
/// At most this many of the window's settling samples go on the chart, as on the lock chart.
constexpr std::size_t kLargestFormulaCurve = 2000;
/// The error axis shows the jump and this many tolerances beyond it each way.
constexpr double kToleranceMargin = 10;
/// Ringing past the jump is shown up to this share of the jump, then clipped.
constexpr double kLargestExcursion = 0.5;

bool positive(double value) {
    return value > 0 && std::isfinite(value);
}

/// The simulated lock time where the run stayed locked; none else, as the tool reports it.
std::optional<double> simulatedLockTime(const LockSimulation& simulation) {
    if (simulation.locked && simulation.lockTimeS && std::isfinite(*simulation.lockTimeS))
        return simulation.lockTimeS;
    return std::nullopt;
}

/// The span on view: the whole run, or half as much again as the slowest lock time where that
/// is shorter and the run locked.
double spanOf(const LockSimulation& simulation, const DesignAnalysis& analysis) {
    double longest = positive(analysis.formula.lockTimeS) ? analysis.formula.lockTimeS : 0;
    if (const auto& linear = analysis.report.fitted.lockTimeS; linear && positive(*linear))
        longest = std::max(longest, *linear);
    const auto simulated = simulatedLockTime(simulation);
    if (simulated && positive(*simulated))
        longest = std::max(longest, *simulated);
    const double end = simulation.timeS.empty() ? 0 : simulation.timeS.back();
    if (positive(end))
        return simulated && positive(longest) ? std::min(end, 1.5 * longest) : end;
    return positive(longest) ? 1.5 * longest : 1e-3;
}

/// The finite values of `y` whose x lies in [0, span]: their least and largest.
void widen(const std::vector<double>& x, const std::vector<double>& y, double span, double& low,
           double& high) {
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
        if (x[i] >= 0 && x[i] <= span && std::isfinite(y[i])) {
            low = std::min(low, y[i]);
            high = std::max(high, y[i]);
        }
}

/// What a counter on the divider shows: each period's counted frequency held over that period,
/// a step curve.
ChartCurve countedCurve(const LockSimulation& simulation) {
    ChartCurve curve{"frequency error, counted a divider period", CurveSource::Counted, 0, {}, {}};
    const std::size_t n = std::min({simulation.countedStartS.size(), simulation.countedTimeS.size(),
                                    simulation.countedErrorHz.size()});
    for (std::size_t i = 0; i < n; ++i) {
        // A thinned run holds each kept value back to the one before it.
        const double from =
            i > 0 ? std::max(simulation.countedTimeS[i - 1], simulation.countedStartS[i])
                  : std::max(0.0, simulation.countedStartS[i]);
        curve.x.insert(curve.x.end(), {from, simulation.countedTimeS[i]});
        curve.y.insert(curve.y.end(), 2, simulation.countedErrorHz[i]);
    }
    return curve;
}

void addFormulaCurve(ChartData& chart, const LoopDesign& design, std::string_view filterOrder,
                     double span, double sign) {
    LoopDesign formula = design;
    formula.TimeScale = span * 1e3; // the pane's time scale is in ms
    const SampleTable table = PlottedSamples(PlotKind::SettlingPlot, formula, filterOrder);
    ChartCurve curve{"frequency error, window's formula", CurveSource::Formula, 0, {}, {}};
    const std::size_t every = std::max<std::size_t>(1, table.rowCount() / kLargestFormulaCurve);
    for (std::size_t row = 0; row < table.rowCount(); row += every) {
        curve.x.push_back(table.at(row, 0));
        curve.y.push_back(sign * table.at(row, 1));
    }
    chart.curves.push_back(std::move(curve));
}

} // namespace

ChartData LockSimulationChart(const LockSimulation& simulation, const LoopDesign& design,
                              std::string_view filterOrder, const DesignAnalysis& analysis) {
    ChartData chart;
    chart.kind = ChartKind::LockSimulation;
    chart.id = ChartId(chart.kind);
    chart.title = "Lock simulation";
    chart.xTitle = "Time (s)";
    chart.xColumn = "time_s";
    chart.timeReferenceS = analysis.formula.lockTimeS;
    chart.yTitle[0] = "Frequency error (Hz)";
    chart.yColumn[0] = "frequency_error_hz";
    chart.yTitle[1] = "Control voltage (V)";
    chart.yColumn[1] = "control_v";
    const double span = spanOf(simulation, analysis);
    chart.xMin = 0;
    chart.xMax = span;

    // The voltage first, beneath the error: on the axes as aligned below the two lie on one
    // another wherever the VCO follows its control voltage, and part where it stops at a limit.
    chart.curves.push_back({"control voltage, simulated", CurveSource::Simulated, 1,
                            simulation.timeS, simulation.controlV});
    chart.curves.push_back({"frequency error, simulated", CurveSource::Simulated, 0,
                            simulation.timeS, simulation.frequencyErrorHz});
    chart.curves.push_back(countedCurve(simulation));

    // The linear models jump from Freq_start to Freq_stop; a run the other way starts from the
    // other side, and a linear loop's response to the opposite step is the same one negated.
    const double linearStart = -design.FreqStep;
    const double simulatedStart =
        simulation.frequencyErrorHz.empty() ? linearStart : simulation.frequencyErrorHz.front();
    const double sign = simulatedStart * linearStart < 0 ? -1 : 1;

    const auto response = SolveStepResponse(
        ClosedLoop(OpenLoop(LadderOf(analysis.fitted), GainsOf(design))), design.FreqStep);
    if (response) {
        ChartCurve error{"frequency error, fitted parts (linear)", CurveSource::Fitted, 0, {}, {}};
        for (int i = 0; i <= kLinearPoints; ++i) {
            const double t = span * i / kLinearPoints;
            error.x.push_back(t);
            error.y.push_back(sign * FrequencyErrorAt(*response, t));
        }
        chart.curves.push_back(std::move(error));
    }
    addFormulaCurve(chart, design, filterOrder, span, sign);

    if (const auto simulated = simulatedLockTime(simulation))
        chart.verticals.push_back({"lock time, simulated", CurveSource::Simulated, *simulated});
    if (const auto& linear = analysis.report.fitted.lockTimeS)
        chart.verticals.push_back(
            {"lock time, fitted parts (linear)", CurveSource::Fitted, *linear});
    chart.verticals.push_back(
        {"lock time, window's formula", CurveSource::Formula, analysis.formula.lockTimeS});
    const double band = design.FreqTolerance;
    chart.horizontals.push_back({"tolerance, +", CurveSource::Formula, band});
    chart.horizontals.push_back({"tolerance, -", CurveSource::Formula, -band});

    // The error: the jump with some tolerances around it, the curves' ringing shown up to half
    // the jump past either end (a slip or a VCO at its limit would squash the rest flat).
    const double jump = std::isfinite(simulatedStart) ? simulatedStart : 0;
    const double margin = kToleranceMargin * (positive(band) ? band : 0);
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const ChartCurve& curve : chart.curves)
        if (curve.axis == 0 && curve.source != CurveSource::Formula)
            widen(curve.x, curve.y, span, low, high);
    const double reach = kLargestExcursion * std::fabs(jump);
    low = std::max(std::min({low, jump, 0.0}), std::min(jump, 0.0) - reach) - margin;
    high = std::min(std::max({high, jump, 0.0}), std::max(jump, 0.0) + reach) + margin;
    if (high > low && std::isfinite(high - low)) {
        chart.yMin[0] = low;
        chart.yMax[0] = high;
    }

    // The control voltage: the error axis read in volts through the VCO's tuning line (which
    // gives Freq_start at the run's v0); else (a tuning curve, or no gain) what the run covers on
    // view, a twentieth more each side.
    const SimulationLoop loop = SimulationLoopOf(design, analysis.fitted);
    const double target = sign < 0 ? loop.startHz : loop.stopHz;
    const auto volts = [&](double errorHz) {
        return simulation.v0V + (errorHz + target - loop.startHz) / loop.vcoGainHzPerV;
    };
    if (simulation.linearTuning && positive(loop.vcoGainHzPerV) && chart.yMin[0] &&
        std::isfinite(volts(*chart.yMin[0])) && std::isfinite(volts(*chart.yMax[0]))) {
        chart.yMin[1] = volts(*chart.yMin[0]);
        chart.yMax[1] = volts(*chart.yMax[0]);
    } else {
        double vLow = std::numeric_limits<double>::infinity();
        double vHigh = -vLow;
        widen(simulation.timeS, simulation.controlV, span, vLow, vHigh);
        if (vLow <= vHigh && std::isfinite(vHigh - vLow)) {
            const double pad = vHigh > vLow ? (vHigh - vLow) / 20 : 0.1;
            chart.yMin[1] = vLow - pad;
            chart.yMax[1] = vHigh + pad;
        }
    }
    return chart;
}

ChartData LockPhaseErrorChart(const LockSimulation& simulation, const DesignAnalysis& analysis) {
    ChartData chart;
    chart.kind = ChartKind::LockSimulation;
    chart.id = kLockPhaseErrorId;
    chart.title = "Lock simulation: phase error at each reference edge";
    chart.xTitle = "Time (s)";
    chart.xColumn = "time_s";
    chart.timeReferenceS = analysis.formula.lockTimeS;
    chart.yTitle[0] = "Phase error at the reference edge, divider ahead (degrees of the "
                      "reference period)";
    chart.yColumn[0] = "phase_error_deg";
    chart.xMin = 0;
    chart.xMax = spanOf(simulation, analysis);
    ChartCurve curve{"phase error, simulated", CurveSource::Simulated, 0, simulation.edgeTimeS, {}};
    curve.x.resize(std::min(simulation.edgeTimeS.size(), simulation.phaseErrorCycles.size()));
    for (std::size_t i = 0; i < curve.x.size(); ++i)
        curve.y.push_back(360 * simulation.phaseErrorCycles[i]);
    chart.curves.push_back(std::move(curve));
    if (const auto simulated = simulatedLockTime(simulation))
        chart.verticals.push_back({"lock time, simulated", CurveSource::Simulated, *simulated});
    return chart;
}

} // namespace marrowick::charts
