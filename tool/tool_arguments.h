// marrowick-design's command line read into a plain request, touching no file: the design values
// or the design file's name, the analysis's settings, the output form and the exports.
#pragma once

#include "charts/loop_charts.h"
#include "document/analysis_settings.h"
#include "plots/plot_kind.h"
#include "report/report_pdf.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace marrowick::tool {

inline constexpr int kBadInput = 2;
inline constexpr int kCannotWrite = 1;

/// The name that stands for standard output in --png and --csv.
inline const QString kStandardOutputName = QStringLiteral("-");

struct Export {
    /// The window's pane, or a chart of the loop as built.
    using Kind = std::variant<PlotKind, charts::ChartKind>;
    Kind kind;
    bool image; ///< a PNG picture, or else CSV samples
    QString file;
};

struct ToolRequest {
    QMap<QString, QString> values;     ///< option name (without dashes) -> text
    std::optional<QString> designFile; ///< --design, in place of the values
    /// --round, --fit, the tolerances, the tolerance run, ...: every design's, where a design
    /// file's entry gives none of its own.
    document::AnalysisSettings analysis;
    bool json = false;
    QList<Export> exports;
    std::optional<int> jobs; ///< --jobs: the most threads to run on; else all cores
    bool overPhase = false;  ///< --sim-over-phase: the jump over the starting phase too
    /// --labelled (--scale): the panes' PNGs as figures with their labels, at this scale.
    std::optional<int> labelledScale;
    /// --report: the PDF file of the one design's report, on the page --report-page gives.
    std::optional<QString> report;
    report::ReportPage reportPage = report::ReportPage::A4;
};

/// What to show instead of running: the help or the version (status 0) or what is wrong
/// (kBadInput). The text ends with a line feed.
struct ToolExit {
    QString text;
    int status = kBadInput;
};

/// Reads `arguments` (the program's name first). Refuses, before any work: unknown options, an
/// export without its kind and file or with a file that looks like an option, the same file for
/// two exports, and standard output for more than one.
std::variant<ToolRequest, ToolExit> ParseToolArguments(const QStringList& arguments);

/// Whether `file` names standard output: "-", /dev/stdout, /dev/fd/1 or /proc/self/fd/1.
bool IsStandardOutput(const QString& file);

/// Whether `file` names standard error: /dev/stderr, /dev/fd/2 or /proc/self/fd/2.
bool IsStandardError(const QString& file);

} // namespace marrowick::tool
