// The plots out of the tool: the window's pane picture, bare or labelled, and the samples it
// computes as CSV, each from the record as the plot button would find it; the charts of the loop
// as built and of its noise and of its simulated jump from the analysed design.
#include "report/plot_export.h"

#include "charts/lock_simulation_chart.h"
#include "charts/loop_charts.h"
#include "charts/noise_charts.h"
#include "design/input_checks.h"
#include "plots/plot_csv.h"
#include "plots/plot_samples.h"
#include "render/chart_picture.h"
#include "render/labelled_pane.h"
#include "render/pane_picture.h"

namespace marrowick::report {

using namespace marrowick::document;

namespace {

/// The record as the plot button finds it: the last Calculate's, with the time scale read.
LoopDesign recordFor(PlotKind kind, const DesignReport& report) {
    LoopDesign design = report.design;
    if (kind == PlotKind::SettlingPlot)
        CheckTimeScale(report.input.timeScale, design);
    return design;
}

/// A design by margin's chart without the window's formula curves and their marks: they are of
/// the window's design, not of this one. The tolerance band stays.
charts::ChartData withoutFormula(charts::ChartData chart) {
    const auto formula = [](const auto& item) {
        return item.source == charts::CurveSource::Formula;
    };
    std::erase_if(chart.curves, formula);
    std::erase_if(chart.verticals, formula);
    return chart;
}

charts::ChartData chartOf(charts::ChartKind kind, const DesignReport& report) {
    switch (kind) {
    case charts::ChartKind::PhaseNoise:
        return charts::PhaseNoiseChart(FittedNoise(report), report.input.analysis.noise);
    case charts::ChartKind::JitterSweep: {
        // A design by margin marks its exact parts' bandwidth; the window's, its formula's.
        const double bandwidth = report.byMargin && report.exact.loop
                                     ? report.exact.loop->bandwidth3dBHz
                                     : report.analysis->formula.bandwidth3dBHz;
        return charts::JitterSweepChart(SweepBandwidth(report), bandwidth);
    }
    case charts::ChartKind::LockSimulation:
        return charts::LockSimulationChart(ForwardSimulation(report), report.design,
                                           report.input.request.filterOrder, *report.analysis);
    case charts::ChartKind::OpenLoop:
    case charts::ChartKind::ClosedLoop:
    case charts::ChartKind::Lock:
        break;
    }
    return charts::LoopChart(kind, report.design, report.input.request.filterOrder,
                             *report.analysis);
}

} // namespace

std::optional<PlotKind> PlotKindNamed(const QString& name) {
    if (name == QLatin1String("closed-loop"))
        return PlotKind::ClosedLoopPlot;
    if (name == QLatin1String("settling"))
        return PlotKind::SettlingPlot;
    if (name == QLatin1String("open-loop"))
        return PlotKind::OpenLoopPlot;
    return std::nullopt;
}

QString PlotProblem(PlotKind kind, const DesignReport& report) {
    if (report.input.byMargin)
        return QStringLiteral("the window's panes (closed-loop, settling, open-loop) draw its "
                              "formulas' design, not a design by margin: export open-loop-real, "
                              "closed-loop-real or lock-real");
    if (kind != PlotKind::SettlingPlot)
        return {};
    LoopDesign design = report.design;
    const auto problem = CheckTimeScale(report.input.timeScale, design);
    return problem ? ProblemText(*problem) : QString();
}

QImage PlotPicture(PlotKind kind, const DesignReport& report, std::optional<int> labelledScale) {
    LoopDesign design = recordFor(kind, report);
    const std::string& filterOrder = report.input.request.filterOrder;
    if (!labelledScale)
        return DrawPanePicture(kind, design, filterOrder);
    return DrawLabelledPanePicture(kind, design, filterOrder,
                                   {QString::fromStdString(report.input.timeScale)},
                                   *labelledScale);
}

QByteArray PlotCsv(PlotKind kind, const DesignReport& report) {
    LoopDesign design = recordFor(kind, report);
    return QByteArray::fromStdString(
        PlotCsvText(PlottedSamples(kind, design, report.input.request.filterOrder)));
}

charts::ChartData BuildChart(charts::ChartKind kind, const DesignReport& report) {
    charts::ChartData chart = chartOf(kind, report);
    return report.byMargin ? withoutFormula(std::move(chart)) : chart;
}

QString PlotProblem(charts::ChartKind kind, const DesignReport& report) {
    if (QString problem = ProblemOf(report); !problem.isEmpty() || !report.analysis)
        return problem;
    if (kind != charts::ChartKind::LockSimulation)
        return {};
    if (!report.phaseFrequencyDetector())
        return QStringLiteral("lock-sim: the lock simulation applies to the phase-frequency "
                              "detector only (--detector pfd)");
    return ProblemText(SimulationProblemOf(report, report.analysis->fitted), OptionName);
}

QImage PlotPicture(charts::ChartKind kind, const DesignReport& report) {
    return DrawChartPicture(BuildChart(kind, report));
}

QImage ExportPicture(const std::variant<PlotKind, charts::ChartKind>& kind,
                     const DesignReport& report, std::optional<int> labelledScale) {
    if (const auto* pane = std::get_if<PlotKind>(&kind))
        return PlotPicture(*pane, report, labelledScale);
    return PlotPicture(std::get<charts::ChartKind>(kind), report);
}

QByteArray PlotCsv(charts::ChartKind kind, const DesignReport& report) {
    // The spectrum is written wide, a column a source, where the other charts list their curves.
    if (kind == charts::ChartKind::PhaseNoise)
        return QByteArray::fromStdString(charts::PhaseNoiseCsv(FittedNoise(report)));
    return QByteArray::fromStdString(charts::ChartCsv(BuildChart(kind, report)));
}

} // namespace marrowick::report
