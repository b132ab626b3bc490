// The plots out of the window: a pane's picture as an image file (bare, or labelled as a figure),
// its samples as CSV; and the charts of the loop as built, the Analysis window's, drawn for a
// report.
#pragma once

#include "charts/loop_charts.h"
#include "document/design_report.h"
#include "plots/plot_kind.h"
#include "render/labelled_pane.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>
#include <variant>

namespace marrowick::report {

/// The scale of --labelled figures unless --scale gives one: sharp on a report's page.
inline constexpr int kDefaultLabelledScale = 2;

/// "closed-loop", "settling" or "open-loop".
std::optional<PlotKind> PlotKindNamed(const QString& name);

/// The time-scale check the settling plot needs, in the window's words; empty when the plot
/// can be drawn. A design by margin has no pane: the panes draw the window's formulas' design.
QString PlotProblem(PlotKind kind, const document::DesignReport& report);

/// The picture the window's pane shows for this design, pixel for pixel; with `labelledScale`
/// (kSmallestFigureScale to kLargestFigureScale), the pane as a figure with the labels the window
/// shows on it, that many times its size (DrawLabelledPanePicture).
QImage PlotPicture(PlotKind kind, const document::DesignReport& report,
                   std::optional<int> labelledScale = std::nullopt);

/// Every sample the plot computes as PlotCsvText writes it: a header line, comma separated, a
/// cell without a finite value empty, and in_pane telling the rows the pane shows.
QByteArray PlotCsv(PlotKind kind, const document::DesignReport& report);

/// The chart of the loop as built for an analysed design (RunDesign's): its problem (none, but
/// for lock-sim of a detector other than the phase-frequency detector), its picture at
/// ChartPicture's default size, and its samples as charts::ChartCsv writes them (the phase
/// noise's as charts::PhaseNoiseCsv does, a column a source).
QString PlotProblem(charts::ChartKind kind, const document::DesignReport& report);
QImage PlotPicture(charts::ChartKind kind, const document::DesignReport& report);
QByteArray PlotCsv(charts::ChartKind kind, const document::DesignReport& report);

/// The chart's data for an analysed design; a design by margin's without the window's formula
/// curves, which are not of its design.
charts::ChartData BuildChart(charts::ChartKind kind, const document::DesignReport& report);

/// An export's picture: a pane's, labelled at `labelledScale` when one is given, or a chart's,
/// which carries its axes already and is the same either way.
QImage ExportPicture(const std::variant<PlotKind, charts::ChartKind>& kind,
                     const document::DesignReport& report, std::optional<int> labelledScale);

} // namespace marrowick::report
