// The design report: one design worked through, as a PDF for a reviewer. Page by page: the
// design's name and the date on every page; the inputs; the results; the parts with their exact,
// series and fitted values; the loop as built (its figures side by side, its checks, its band
// ends); the noise (integrals by source, spurs) and the lock (the formula's, the linear and, when
// simulated, the simulated lock time and cycle slips); then the three plots as the window's panes
// show them, labelled, and the analysis charts. Both programs write it from the same DesignReport,
// so the window's report and the tool's --report are the same document.
#pragma once

#include "document/design_report.h"
#include "document/report_title.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QPaintDevice;

namespace marrowick::report {

enum class ReportPage { A4, Letter };

struct ReportOptions {
    ReportPage page = ReportPage::A4;
    /// The report's title, as document::ReportTitle gives it for the design file.
    QString designName;
    QDateTime date; ///< when the report was made
    /// How a problem names the inputs to change: the tool by option, the window by label.
    document::InputNamer inputName = document::OptionName;
};

/// Lays the report of `report` out on pages of `device`'s size and draws them one after the
/// other, calling `newPage` between two: Qt's PDF writer, or a device that records what is drawn.
/// Every text is broken into lines within its cell or the page's width, and a row or a title
/// longer than a page goes on over the next ones, so nothing is drawn over the footer or off the
/// page; the directional controls of the user's text (see document::WithoutBidiControls) are
/// taken out. False where the painter or `newPage` fails. No check of the report is made here:
/// ReportPdf's.
bool DrawReport(QPaintDevice& device, const std::function<bool()>& newPage,
                const document::DesignReport& report, const ReportOptions& options);

/// The report of `report` (RunDesign's, with its analysis) as a PDF document, made with Qt's PDF
/// writer; empty, with `error` saying why, when the design has a problem, has not been analysed
/// or its time scale keeps the settling plot from being drawn. For a caller that writes it
/// together with other files (the tool's exports, all or none).
std::optional<QByteArray> ReportPdf(const document::DesignReport& report,
                                    const ReportOptions& options, QString& error);

/// Writes the report of `report` to the PDF file `path` through a temporary file beside it.
/// False, with `error` saying why, when ReportPdf refuses the design or the file cannot be
/// written; a file that cannot be written is left as it was.
bool WriteReportPdf(const document::DesignReport& report, const ReportOptions& options,
                    const QString& path, QString& error);

} // namespace marrowick::report
