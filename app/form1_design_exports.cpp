// The Design menu's exports: Copy Results, Export Plot and Design Report. Each works the last
// Calculate's design through the same core as the tool, so the window's and the tool's results,
// figures and reports are the same.
#include "app/analysis_window.h"
#include "app/application_title.h"
#include "app/design_settings.h"
#include "app/form1.h"
#include "app/plot_pane.h"
#include "design/constants.h"
#include "document/design_report.h"
#include "document/result_rows.h"
#include "plots/plot_csv.h"
#include "plots/plot_samples.h"
#include "render/labelled_pane.h"
#include "report/report_pdf.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLocale>
#include <QSaveFile>

namespace marrowick {

namespace {

/// Writes `bytes` beside `path` and puts them in its place: a failed write leaves the old file.
bool writeFile(const QString& path, const QByteArray& bytes, QString& error) {
    QSaveFile file(path);
    // The steps run in order and the first to fail ends the chain. A short write counts as a
    // failure too, and without a commit QSaveFile discards what was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

// Encoded in memory so that a picture reaches the disk through writeFile, as SVG and CSV do. The
// format is named because a buffer has no file ending to tell it.
QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Gives the design of the last Calculate, not what the boxes hold now: an edit made since changes
// neither the copied results nor the report. It is empty until a Calculate completes, and again
// after one that does not, because FollowCalculate then resets m_calculated.
std::optional<document::DesignInput> Form1::CalculatedDesignInput() const {
    if (!m_calculated)
        return std::nullopt;
    document::DesignInput input;
    input.request = m_calculatedRequest;
    // The time scale and the Analysis window's inputs are not taken from the kept request; they
    // are read as they stand at this moment.
    input.timeScale = m_timeScale->text().toStdString();
    if (m_analysisWindow)
        input.analysis = m_analysisWindow->CurrentInputs();
    input.simulate = input.request.detectorType == kPfdDetector;
    return input;
}

std::optional<PlotKind> Form1::PlotOnView() const {
    const std::pair<PlotPane*, PlotKind> panes[] = {{m_closedLoopPane, PlotKind::ClosedLoopPlot},
                                                    {m_settlingPane, PlotKind::SettlingPlot},
                                                    {m_openLoopPane, PlotKind::OpenLoopPlot}};
    // Being shown is not enough: the closed-loop pane is visible from the start, before anything
    // is drawn on it, so the pane's kind must also have a record in m_drawn.
    for (const auto& [pane, kind] : panes)
        if (!pane->isHidden() && m_drawn[int(kind)])
            return kind;
    return std::nullopt;
}

void Form1::CopyResultsClicked() {
    const auto input = CalculatedDesignInput();
    if (!input) {
        ShowDesignMessage(tr("There are no results to copy yet: Calculate a design first."));
        return;
    }
    // Override cursors stack, so each one set needs one restore. The return for a missing design
    // comes before this line and so leaves nothing to restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The results are worked out again from the kept input, not read from the window's boxes.
    const document::DesignReport report = document::RunDesign(*input);
    QGuiApplication::clipboard()->setText(
        document::ResultsTabText(document::ResultRows(report, document::WindowName)));
    QApplication::restoreOverrideCursor();
}

// The path's ending alone chooses the format. SVG and PNG use `scale`; CSV ignores it. On false
// the user has already been told why, so callers add no message.
bool Form1::ExportPlot(const QString& path, int scale) {
    const auto kind = PlotOnView();
    if (!kind) {
        ShowDesignMessage(tr("There is no plot on view to export yet: press a plot button "
                             "first."));
        return false;
    }
    // The record and the list as the plot on view was drawn from them.
    DrawnPlot drawn = *m_drawn[int(*kind)];
    const PaneFigureText text{drawn.timeScale};
    // suffix() is what follows the last dot, and lower case makes the test ignore case:
    // "loop.v2.SVG" gives "svg".
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray bytes;
    if (suffix == QLatin1String("svg")) {
        bytes = LabelledPaneSvg(*kind, drawn.design, drawn.filterOrder, text, scale);
    } else if (suffix == QLatin1String("csv")) {
        bytes = QByteArray::fromStdString(
            PlotCsvText(PlottedSamples(*kind, drawn.design, drawn.filterOrder)));
    } else if (suffix == QLatin1String("png")) {
        bytes = pngOf(DrawLabelledPanePicture(*kind, drawn.design, drawn.filterOrder, text, scale));
    } else {
        ShowDesignMessage(tr("The plot can be exported as PNG, SVG or CSV: give the file one of "
                             "those endings (.png, .svg, .csv)."));
        return false;
    }
    // All the bytes are ready before the file is touched, so an ending that is refused above
    // leaves an existing file as it was.
    QString error;
    if (!writeFile(path, bytes, error)) {
        ShowDesignMessage(
            tr("The plot can't be exported to %1: %2.").arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    settings::RememberFolder(path);
    return true;
}

void Form1::ExportPlotClicked() {
    // Asked before the dialogs, so that nobody picks a name and a scale for a plot that isn't
    // there.
    if (!PlotOnView()) {
        ExportPlot(QString(), 1); // says why there is nothing to export
        return;
    }
    const QString png = tr("PNG picture (*.png)");
    const QString svg = tr("SVG drawing (*.svg)");
    const QString csv = tr("CSV samples (*.csv)");
    // Goes both ways: the dialog starts on this filter and writes back the one the user picked,
    // which then decides the ending of a name typed without one.
    QString chosen = png;
    QString path = QFileDialog::getSaveFileName(
        this, tr("Export Plot"), QDir(settings::StartFolder()).filePath(tr("plot.png")),
        QStringList{png, svg, csv}.join(";;"), &chosen);
    if (path.isEmpty())
        return;
    // A name without an ending takes the chosen type's.
    if (QFileInfo(path).suffix().isEmpty())
        path += chosen == svg   ? QStringLiteral(".svg")
                : chosen == csv ? QStringLiteral(".csv")
                                : QStringLiteral(".png");
    int scale = 1;
    // Samples have no size in pixels, so no scale is asked for a CSV and the 1 above is passed on
    // unused.
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        bool ok = false;
        scale = QInputDialog::getInt(this, tr("Export Plot"),
                                     tr("Scale (times the pane's size on screen):"), 2,
                                     kSmallestFigureScale, kLargestFigureScale, 1, &ok);
        // Cancelling the scale cancels the whole export; nothing has been written yet.
        if (!ok)
            return;
    }
    ExportPlot(path, scale);
}

bool Form1::WriteDesignReport(const QString& path, report::ReportPage page) {
    const auto input = CalculatedDesignInput();
    if (!input) {
        ShowDesignMessage(tr("There is no design to report yet: Calculate a design first."));
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const document::DesignReport report = document::RunDesign(*input);
    const report::ReportOptions options{
        page, m_designFile.isEmpty() ? tr("Untitled design") : QFileInfo(m_designFile).fileName(),
        QDateTime::currentDateTime(), document::WindowName};
    QString error;
    const bool written = report::WriteReportPdf(report, options, path, error);
    // Restored before the result is looked at, so the failure message does not appear under a wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!written) {
        ShowDesignMessage(tr("The design report can't be written to %1: %2.")
                              .arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    // Reached only once the report is written: a failed one does not change the remembered folder.
    settings::RememberFolder(path);
    return true;
}

void Form1::DesignReportClicked() {
    if (!m_calculated) {
        WriteDesignReport(QString(), report::ReportPage::A4); // says why there is none
        return;
    }
    // Cuts at the first dot, because a design file's ending has two parts: "pll.marrowick.json"
    // suggests "pll.pdf", where dropping only the last ending would give "pll.marrowick.pdf".
    const QString base = m_designFile.isEmpty()
                             ? tr("design")
                             : QFileInfo(m_designFile).fileName().section('.', 0, 0);
    QString path = QFileDialog::getSaveFileName(
        this, tr("Design Report"),
        QDir(settings::StartFolder()).filePath(base + QStringLiteral(".pdf")),
        tr("PDF documents (*.pdf)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    // Letter where the user's locale measures in inches, else A4.
    const QStringList pages{tr("A4"), tr("Letter")};
    const bool letter = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    bool ok = false;
    // The false makes the list not editable, so the answer is one of the two entries. Comparing it
    // with pages[1] below therefore works in a translated window too.
    const QString chosen = QInputDialog::getItem(this, tr("Design Report"), tr("Paper:"), pages,
                                                 letter ? 1 : 0, false, &ok);
    if (!ok)
        return;
    WriteDesignReport(path,
                      chosen == pages[1] ? report::ReportPage::Letter : report::ReportPage::A4);
}

} // namespace marrowick
