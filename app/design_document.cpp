// The Design menu's files and exports. A design file is the tool's own: the window writes what
// the tool reads, and reads it back the same. The exports work the last Calculate's design
// through the same core as the tool, so the window's and the tool's results, figures and
// reports are the same; what takes long runs in the background, never on the window's thread.
#include "app/design_document.h"

#include "app/analysis_window.h"
#include "app/application_title.h"
#include "app/design_settings.h"
#include "app/lock_page.h"
#include "app/tolerance_page.h"
#include "design/constants.h"
#include "document/design_file.h"
#include "document/design_file_writer.h"
#include "document/file_kind.h"
#include "document/result_rows.h"
#include "document/whole_file.h"
#include "plots/plot_csv.h"
#include "plots/plot_samples.h"
#include "render/labelled_pane.h"
#include "report/report_pdf.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSettings>

namespace marrowick {

namespace {

const QString kDesignFilter = QStringLiteral("Marrowick designs (*.marrowick.json);;JSON files "
                                             "(*.json);;All files (*)");
const QString kDesignSuffix = QStringLiteral(".marrowick.json");

/// The report's progress in steps: the long runs take most of it, laying the pages out the rest.
constexpr int kReportSteps = 1000;
// The runs' share of the work is scaled to these 900 steps, so half done shows as 450. The last
// 100 pass in one jump, when the finished report comes back.
constexpr int kRunSteps = 900;

/// The name a path shows in the menu and the titles.
QString shownName(const QString& path) {
    return QFileInfo(path).fileName();
}

// Encodes in memory, so that the picture reaches the disk through WriteWholeFile like the other
// formats.
QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// What the report's background run hands back: the PDF, or why there is none.
struct ReportOutcome {
    // Empty after a cancel, where `cancelled` is set, or after a failure, where `error` holds the
    // reason.
    std::optional<QByteArray> pdf;
    QString error;
    bool cancelled = false;
};

} // namespace

// The dialogs' parent is this object's parent too, and so deletes it. The recent files are read
// from the settings once, here; from then on `m_recentFiles` is the list in use, even when storing
// it fails.
DesignDocument::DesignDocument(DesignWindow& window, QWidget* dialogParent)
    : QObject(dialogParent)
    , m_window(window)
    , m_dialogParent(dialogParent)
    , m_recentFiles(QSettings().value(settings::kRecentFiles).toStringList()) {}

DesignDocument::~DesignDocument() = default;

// The menu.

void DesignDocument::BuildMenu(QMenuBar* bar) {
    m_designMenu = bar->addMenu(QStringLiteral("Design"));
    m_designMenu->setObjectName(QStringLiteral("Design"));
    // A disabled action serves as a caption: UpdateDesignState writes the file's name and its mark
    // into it.
    m_designState = m_designMenu->addAction(QString());
    m_designState->setObjectName(QStringLiteral("designFileState"));
    m_designState->setEnabled(false);
    m_designMenu->addSeparator();

    // Returns the action, so that the two saving entries can be kept and later switched on and
    // off.
    const auto add = [this](const char* name, const QString& text, const QKeySequence& keys,
                            void (DesignDocument::*handler)()) {
        QAction* action = m_designMenu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add("designNew", tr("New"), QKeySequence(tr("Ctrl+N")), &DesignDocument::NewDesign);
    add("designOpen", tr("Open..."), QKeySequence(tr("Ctrl+O")), &DesignDocument::OpenClicked);
    m_save =
        add("designSave", tr("Save"), QKeySequence(tr("Ctrl+S")), &DesignDocument::SaveClicked);
    m_saveAs = add("designSaveAs", tr("Save As..."), QKeySequence(tr("Ctrl+Shift+S")),
                   &DesignDocument::SaveAsClicked);
    m_recentMenu = m_designMenu->addMenu(tr("Recent Files"));
    m_recentMenu->setObjectName(QStringLiteral("designRecent"));
    m_designMenu->addSeparator();
    add("designCopyResults", tr("Copy Results"), QKeySequence(tr("Ctrl+Shift+C")),
        &DesignDocument::CopyResults);
    add("designExportPlot", tr("Export Plot..."), QKeySequence(),
        &DesignDocument::ExportPlotClicked);
    add("designReport", tr("Design Report..."), QKeySequence(),
        &DesignDocument::DesignReportClicked);
    FillRecentMenu();
}

void DesignDocument::WindowLoaded() {
    // AgreeToReplaceDesign compares against this copy to tell whether anything was typed while no
    // file is open.
    m_startingDesign = m_window.WindowDesignInput();
}

void DesignDocument::DesignEdited() {
    UpdateDesignState();
}

void DesignDocument::Agreed() {
    ApplyPendingDesign();
}

void DesignDocument::PlotDrawn(PlotKind kind, const DrawnPlot& plot) {
    // Each kind of plot keeps the data it was last drawn from, so an export matches the picture on
    // view even if the design has been edited since.
    m_drawn[int(kind)] = plot;
}

void DesignDocument::AnalysisWindowMade(AnalysisWindow* analysis) {
    connect(analysis, &AnalysisWindow::inputsEdited, this, &DesignDocument::UpdateDesignState);
    TolerancePage* tolerances = analysis->tolerancePage();
    connect(tolerances, &TolerancePage::runStarted, this, &DesignDocument::ToleranceRunStarted);
    connect(tolerances, &TolerancePage::finished, this, &DesignDocument::ToleranceRunFinished);
    LockPage* lock = analysis->lockPage();
    connect(lock, &LockPage::runStarted, this, &DesignDocument::LockRunStarted);
    connect(lock, &LockPage::finished, this, &DesignDocument::LockRunFinished);
    // The inputs of a newly made window stand for "nothing typed" in AgreeToReplaceDesign, and
    // NewDesign puts them back.
    m_startingInputs = analysis->CurrentInputs();
    // Without a window the generation counts as 0, a number the new window may report as well; the
    // reset forces a fresh comparison.
    m_comparedGeneration.reset();
    UpdateDesignState();
}

// The file, its mark and the recent files.

// The mark is worked out at every key typed: the main window's part of the design is a few
// dozen values, written out; the Analysis window's inputs (a noise profile may have hundreds of
// thousands of points) are compared by value, and only once they have changed.

void DesignDocument::KeepAsSaved(const document::DesignInput& design) {
    // The saved design is kept in two halves, matching the two comparisons in designModified: text
    // for the main window's part, with default analysis inputs in it, and values for the Analysis
    // window's part.
    document::DesignInput windowPart = design;
    windowPart.analysis = document::DesignInput().analysis;
    m_savedWindowText = document::DesignFileText(windowPart);
    m_savedInputs = design.analysis;
    // The cached answer was about the previous saved inputs, so it must not be used again even if
    // the generation stays the same.
    m_comparedGeneration.reset();
}

analysis::AnalysisInputs DesignDocument::CurrentAnalysisInputs() const {
    const AnalysisWindow* analysis = m_window.analysisWindow();
    return analysis ? analysis->CurrentInputs() : document::DesignInput().analysis;
}

bool DesignDocument::AnalysisInputsModified() const {
    const AnalysisWindow* analysis = m_window.analysisWindow();
    const std::uint64_t generation = analysis ? analysis->inputsGeneration() : 0;
    // An empty `m_comparedGeneration` differs from every number, so the first call after a reset
    // compares. After that, with generation 7 compared, the stored answer serves until the window
    // reports another number.
    if (m_comparedGeneration != generation) {
        m_inputsModified = !document::SameFileInputs(CurrentAnalysisInputs(), m_savedInputs);
        m_comparedGeneration = generation;
    }
    return m_inputsModified;
}

bool DesignDocument::designModified() const {
    // Without a file there is nothing to differ from; AgreeToReplaceDesign looks for typed input
    // itself in that case. A pending design is not in the window yet, so comparing the window with
    // the file would tell nothing.
    if (m_designFile.isEmpty() || m_pendingDesign)
        return false;
    // The short text comes first: where it already differs, the analysis inputs are not compared
    // at all.
    return document::DesignFileText(m_window.WindowDesignInput()) != m_savedWindowText ||
           AnalysisInputsModified();
}

void DesignDocument::UpdateDesignState() {
    // Before BuildMenu there are no actions to update.
    if (!m_designMenu)
        return;
    const bool modified = designModified();
    const QString name = shownName(m_designFile);
    m_designState->setText(m_designFile.isEmpty() ? tr("No design file")
                           : modified             ? tr("%1 (unsaved changes)").arg(name)
                                                  : name);
    // A file keeps the given one of the lock time and the bandwidth: there is one once a mode
    // is chosen.
    const bool savable = m_window.designModeChosen() && !m_pendingDesign;
    m_save->setEnabled(savable);
    m_saveAs->setEnabled(savable);
    if (AnalysisWindow* analysis = m_window.analysisWindow())
        analysis->SetDesignTitle(name, modified);
}

// Blocks until the user closes the box, so callers can simply return after it.
void DesignDocument::ShowDesignMessage(const QString& text) {
    QMessageBox box(QMessageBox::Warning, ApplicationTitle(), text, QMessageBox::Ok,
                    m_dialogParent);
    box.exec();
}

void DesignDocument::RememberRecentFile(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList& files = m_recentFiles;
    // Removing before prepending keeps a path in the list once: opening C from A, B, C gives C, A,
    // B. Absolute paths make the same file compare equal whichever folder it was named from.
    files.removeAll(absolute);
    files.prepend(absolute);
    while (files.size() > settings::kMostRecentFiles)
        files.removeLast();
    // A failed store costs only the next run its list; the menu below is still filled from the one
    // in memory.
    if (!settings::Store(settings::kRecentFiles, files))
        SettingsNotWritten();
    FillRecentMenu();
}

void DesignDocument::RememberFolder(const QString& file) {
    if (!settings::RememberFolder(file))
        SettingsNotWritten();
}

void DesignDocument::SettingsNotWritten() {
    // Each open, save or export may come here, so the warning is given once for the life of this
    // object.
    if (m_settingsProblemSaid)
        return;
    m_settingsProblemSaid = true;
    qWarning("%s", qPrintable(tr("Marrowick can't write its settings to %1: the recent files and "
                                 "the last folder are kept for this run only.")
                                  .arg(QDir::toNativeSeparators(QSettings().fileName()))));
}

void DesignDocument::FillRecentMenu() {
    m_recentMenu->clear();
    const QStringList& files = m_recentFiles;
    // An ampersand in a menu text marks a key, so one in a file name is doubled: "R&D.json" as the
    // first entry is written "&1 R&&D.json". The name is inserted last, so a "%1" inside it is
    // left alone.
    for (int i = 0; i < files.size(); ++i) {
        // The number is the key that picks the file from the open menu.
        QAction* action = m_recentMenu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(shownName(files[i]).replace('&', "&&")));
        action->setToolTip(files[i]);
        action->setData(files[i]);
        // The handler keeps its own copy of the path, because opening the file reorders the list
        // and rebuilds this menu.
        connect(action, &QAction::triggered, this, [this, file = files[i]] {
            if (AgreeToReplaceDesign())
                OpenDesignFile(file);
        });
    }
    m_recentMenu->setEnabled(!files.isEmpty());
}

// Returns whether the caller may go on and replace the design. Closing the box without an answer
// counts as Cancel.
bool DesignDocument::AgreeToDiscardChanges() {
    if (!designModified())
        return true;
    QMessageBox box(
        QMessageBox::Question, ApplicationTitle(),
        tr("The design has unsaved changes. Save them to %1?").arg(shownName(m_designFile)),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_dialogParent);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        // A save that fails answers false, so the design stays in the window instead of being
        // replaced unsaved.
        return SaveDesignFile(m_designFile);
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

// The question to ask before New or Open, with or without a file. It returns true at once when
// nothing would be lost, and otherwise what the user decided.
bool DesignDocument::AgreeToReplaceDesign() {
    if (!m_designFile.isEmpty())
        return AgreeToDiscardChanges();
    if (m_pendingDesign)
        return true;
    // Choosing a mode is not typing a design: the starting one is compared in the mode chosen.
    const document::DesignInput current = m_window.WindowDesignInput();
    document::DesignInput starting = m_startingDesign;
    starting.request.mode = current.request.mode;
    // The main window's part is compared as text. The analysis inputs count only once an Analysis
    // window has been made, since there are no starting inputs before that.
    const bool typed =
        document::DesignFileText(current) != document::DesignFileText(starting) ||
        (m_startingInputs && !document::SameFileInputs(CurrentAnalysisInputs(), *m_startingInputs));
    if (!typed)
        return true;
    QMessageBox box(QMessageBox::Question, ApplicationTitle(),
                    tr("The design has unsaved changes. Save them to a design file?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_dialogParent);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        // False if the user leaves the file dialog or the save fails, which stops the replacement
        // too.
        return SaveAs();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void DesignDocument::NewDesign() {
    if (!AgreeToReplaceDesign())
        return;
    // Both are cleared before the window restarts, so the old file's name can't be tied to the new
    // design: a DesignEdited call meanwhile finds no file and shows no mark.
    m_pendingDesign.reset();
    m_designFile.clear();
    m_window.RestartDesign(m_startingInputs.value_or(document::DesignInput().analysis));
    // Taken from the window after the restart, so the baseline is what it really holds.
    KeepAsSaved(m_window.CurrentDesignInput());
    UpdateDesignState();
}

void DesignDocument::OpenClicked() {
    if (!AgreeToReplaceDesign())
        return;
    const QString path = QFileDialog::getOpenFileName(m_dialogParent, tr("Open Design"),
                                                      settings::StartFolder(), kDesignFilter);
    if (!path.isEmpty())
        OpenDesignFile(path);
}

// Opens without asking about unsaved changes: the menu's handlers call AgreeToReplaceDesign first,
// and another caller must do so as well. On failure it shows the reason and returns false, leaving
// the current file name and design as they were.
bool DesignDocument::OpenDesignFile(const QString& path) {
    // Reading a named pipe would wait for its writer, and a device might never end, with the
    // window unable to answer meanwhile.
    if (const auto kind = document::SpecialFileKind(path)) {
        ShowDesignMessage(tr("The design file %1 can't be opened: it is %2, not a file.")
                              .arg(QDir::toNativeSeparators(path), *kind));
        return false;
    }
    QString error;
    const auto text = document::ReadDesignText(path, error);
    // A failed read skips the parsing, so `error` still holds the reading's reason when the
    // message below is shown.
    auto design = text ? document::ParseSingleDesign(*text, error) : std::nullopt;
    // The window designs by its formulas; a design by margin is the tool's, or the Analysis
    // window's beside the window's own.
    if (design && design->byMargin) {
        error = tr("it designs by crossover and phase margin (\"method\": \"margin\"), which "
                   "marrowick-design works through; the window keeps such a design on the "
                   "Analysis window's Design by margin page, beside its own");
        design.reset();
    }
    if (!design) {
        ShowDesignMessage(tr("The design file %1 can't be opened: %2.")
                              .arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    // Nothing below can refuse the file any more, so only now does it become the current one and
    // enter the recent files.
    m_designFile = QFileInfo(path).absoluteFilePath();
    RememberRecentFile(m_designFile);
    RememberFolder(m_designFile);
    // Before the agreement the window takes no design: it waits for "Agree".
    if (m_window.agreed()) {
        m_pendingDesign.reset();
        m_window.ApplyDesign(*design);
        // The file's design, not the window's after it: a value the window failed to hold
        // shows as a change.
        KeepAsSaved(*design);
    } else {
        // Agreed() applies it later. Opening another file before then replaces it, so the last one
        // opened wins.
        m_pendingDesign = design;
    }
    // Worked out after the saved copy is in place, so whatever the mark showed while the window
    // took the design is corrected here.
    UpdateDesignState();
    return true;
}

void DesignDocument::ApplyPendingDesign() {
    if (!m_pendingDesign)
        return;
    // Copied out and cleared before it is applied: while a design is pending, designModified
    // answers false and UpdateDesignState keeps both save actions disabled.
    const document::DesignInput design = *m_pendingDesign;
    m_pendingDesign.reset();
    m_window.ApplyDesign(design);
    KeepAsSaved(design);
    UpdateDesignState();
}

void DesignDocument::SaveClicked() {
    if (m_designFile.isEmpty())
        SaveAsClicked();
    else
        SaveDesignFile(m_designFile);
}

void DesignDocument::SaveAsClicked() {
    // Menu handlers return nothing, while AgreeToReplaceDesign needs to know whether the design
    // was saved; hence the two methods.
    SaveAs();
}

bool DesignDocument::SaveAs() {
    const QString start = m_designFile.isEmpty()
                              ? QDir(settings::StartFolder()).filePath(tr("design") + kDesignSuffix)
                              : m_designFile;
    QString path =
        QFileDialog::getSaveFileName(m_dialogParent, tr("Save Design As"), start, kDesignFilter);
    if (path.isEmpty())
        return false;
    // "pump" becomes "pump.marrowick.json", while "pump.json" and "pump.JSON" keep the name as
    // typed.
    if (!path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
        path += kDesignSuffix;
    return SaveDesignFile(path);
}

// Save, Save As and the unsaved-changes questions all end here. It returns true only when the file
// has been written.
bool DesignDocument::SaveDesignFile(const QString& path) {
    if (!m_window.designModeChosen()) {
        ShowDesignMessage(tr("A design can be saved once a design mode is chosen: the file keeps "
                             "the lock time or the bandwidth you give."));
        return false;
    }
    // One copy serves both the file and KeepAsSaved, so the baseline is exactly what was written.
    const document::DesignInput design = m_window.CurrentDesignInput();
    const QByteArray text = document::DesignFileText(design);
    // Written beside the file and put in its place at once: a failed save leaves the old file.
    QString error;
    if (!document::WriteWholeFile(path, text, error)) {
        ShowDesignMessage(tr("The design file %1 can't be saved: %2.")
                              .arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    // The name changes only after a successful write; a failed Save As leaves the design tied to
    // its former file.
    m_designFile = QFileInfo(path).absoluteFilePath();
    KeepAsSaved(design);
    RememberRecentFile(m_designFile);
    RememberFolder(m_designFile);
    UpdateDesignState();
    return true;
}

// The runs the Analysis window has made, and the analysed design they fill in.

void DesignDocument::ToleranceRunStarted() {
    // The previous run is dropped at once. The new one is filed under the text of the design it
    // starts from, so a Calculate during the run can't attach its result to another design. With
    // no calculated design the key stays empty, and the result is ignored.
    m_toleranceRun = {};
    if (const auto input = m_window.CalculatedDesignInput())
        m_toleranceRun.key = document::DesignFileText(*input);
}

void DesignDocument::ToleranceRunFinished() {
    const auto& result = m_window.analysisWindow()->tolerancePage()->result();
    // A cancelled run has fewer boards than were asked for: it is no run of these inputs.
    if (!m_toleranceRun.key.isEmpty() && result) {
        // The count must equal the number of boards the design asks for: with 1000 asked for, a
        // run of 200 is not kept.
        const auto input = m_window.CalculatedDesignInput();
        if (input && !result->cancelled && result->trials == input->analysis.monteCarloTrials)
            m_toleranceRun.run = *result;
    }
}

void DesignDocument::LockRunStarted() {
    m_lockRun = {};
    // Noted at the start, because the page's choice may have changed by the time the result is
    // used.
    m_lockRunReverse = m_window.analysisWindow()->lockPage()->options().reverse;
    if (const auto input = m_window.CalculatedDesignInput())
        m_lockRun.key = document::DesignFileText(*input);
}

void DesignDocument::LockRunFinished() {
    // Empty after a cancel.
    if (!m_lockRun.key.isEmpty())
        m_lockRun.run = m_window.analysisWindow()->lockPage()->simulation();
}

// The analysis is kept with the text of its input, so asking again for an unchanged design does
// not work it out again. The three long runs are left out here; a tolerance or lock run already
// made on the Analysis window is added where its key matches, and WriteDesignReport completes the
// rest in the background.
document::DesignReport DesignDocument::AnalysedReport(const document::DesignInput& input) {
    const QByteArray key = document::DesignFileText(input);
    if (!m_analysed || key != m_analysedKey) {
        m_analysed =
            document::RunDesign(input, document::MonteCarloRun::Never,
                                document::BandwidthSweepRun::Never, document::SimulationRun::Never);
        m_analysedKey = key;
    }
    // Filled in on a copy: the stored analysis stays free of runs, so a run that is later dropped
    // does not linger in it.
    document::DesignReport report = *m_analysed;
    if (m_toleranceRun.run && m_toleranceRun.key == key)
        report.monteCarlo = m_toleranceRun.run;
    if (m_lockRun.run && m_lockRun.key == key && report.analysis) {
        // One lock run covers one direction of the jump, so the other is left as a new object has
        // it.
        auto& jumps = report.simulation.emplace();
        (m_lockRunReverse ? jumps.reverse : jumps.forward) = m_lockRun.run;
    }
    return report;
}

// The exports.

std::optional<PlotKind> DesignDocument::PlotOnView() const {
    // Empty both when no pane is on view and when the pane on view has not been drawn yet.
    const auto kind = m_window.PaneOnView();
    return kind && m_drawn[int(*kind)] ? kind : std::nullopt;
}

void DesignDocument::CopyResults() {
    const auto input = m_window.CalculatedDesignInput();
    if (!input) {
        ShowDesignMessage(tr("There are no results to copy yet: Calculate a design first."));
        return;
    }
    // Starts none of the long runs: tolerance and lock results are included only if they were
    // already made for this same design.
    QGuiApplication::clipboard()->setText(document::ResultsTabText(
        document::ResultRows(AnalysedReport(*input), document::WindowName)));
}

// Picks the format from the ending of `path`, in either case, so "plot.SVG" is a drawing. `scale`
// applies to the two picture formats; CSV samples ignore it.
bool DesignDocument::ExportPlot(const QString& path, int scale) {
    const auto kind = PlotOnView();
    if (!kind) {
        ShowDesignMessage(tr("There is no plot on view to export yet: press a plot button "
                             "first."));
        return false;
    }
    // The record and the list as the plot on view was drawn from them.
    DrawnPlot drawn = *m_drawn[int(*kind)];
    const PaneFigureText text{drawn.timeScale};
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
    QString error;
    if (!document::WriteWholeFile(path, bytes, error)) {
        ShowDesignMessage(
            tr("The plot can't be exported to %1: %2.").arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    RememberFolder(path);
    return true;
}

void DesignDocument::ExportPlotClicked() {
    if (!PlotOnView()) {
        ExportPlot(QString(), 1); // says why there is nothing to export
        return;
    }
    const QString png = tr("PNG picture (*.png)");
    const QString svg = tr("SVG drawing (*.svg)");
    const QString csv = tr("CSV samples (*.csv)");
    // Preselects PNG in the dialog, which then writes the user's choice back into it.
    QString chosen = png;
    QString path = QFileDialog::getSaveFileName(
        m_dialogParent, tr("Export Plot"), QDir(settings::StartFolder()).filePath(tr("plot.png")),
        QStringList{png, svg, csv}.join(";;"), &chosen);
    if (path.isEmpty())
        return;
    // A name without an ending takes the chosen type's.
    if (QFileInfo(path).suffix().isEmpty())
        path += chosen == svg   ? QStringLiteral(".svg")
                : chosen == csv ? QStringLiteral(".csv")
                                : QStringLiteral(".png");
    // Stays 1 for CSV, which has no size to ask about. For pictures the box suggests 2, and
    // leaving it cancels the export.
    int scale = 1;
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        bool ok = false;
        scale = QInputDialog::getInt(m_dialogParent, tr("Export Plot"),
                                     tr("Scale (times the pane's size on screen):"), 2,
                                     kSmallestFigureScale, kLargestFigureScale, 1, &ok);
        if (!ok)
            return;
    }
    ExportPlot(path, scale);
}

// Makes the report on a background thread while a local event loop keeps the progress dialog
// alive, and returns only when the file is written or the attempt is over. A cancel or a changed
// design returns false without a message; a missing design, a failed PDF or a failed write shows
// one.
bool DesignDocument::WriteDesignReport(const QString& path, report::ReportPage page) {
    const auto input = m_window.CalculatedDesignInput();
    if (!input) {
        ShowDesignMessage(tr("There is no design to report yet: Calculate a design first."));
        return false;
    }
    // Identifies the design being reported; it is compared again once the run is back.
    const QByteArray key = document::DesignFileText(*input);
    const report::ReportOptions options{page, document::ReportTitle(m_designFile, input->name),
                                        QDateTime::currentDateTime(), document::WindowName};

    // Modal to the window: its design stays as it is while the report is made.
    QProgressDialog progress(tr("Writing the design report..."), tr("Cancel"), 0, kReportSteps,
                             m_dialogParent);
    progress.setObjectName(QStringLiteral("designReportProgress"));
    progress.setWindowTitle(ApplicationTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Otherwise the dialog would hide and reset itself on reaching its last step, which is set
    // before the file is written.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);

    // Still empty when the loop ends means that Cancel ended it, not the result.
    std::optional<ReportOutcome> outcome;
    QEventLoop waiting;
    // Runs on the window's thread at each poll, so the worker never touches the dialog; it only
    // stores its count.
    const auto shown = connect(&m_reportRun, &BackgroundRun::progressed, &progress,
                               [&] { progress.setValue(int(m_reportRun.done())); });
    connect(&progress, &QProgressDialog::canceled, &waiting, &QEventLoop::quit);
    // AnalysedReport runs here, on the window's thread, before the worker starts. The worker owns
    // its copies of the report and the options and uses nothing of this object.
    m_reportRun.Start(
        [report = AnalysedReport(*input), options](const RunControl& control) mutable {
            ReportOutcome made;
            // Adds the long runs the report still lacks. The share done is turned into steps, 0.25
            // giving 225, and the flag lets the runs end early.
            document::CompleteRuns(report, {[&control](double share) {
                                                control.Report(std::size_t(share * kRunSteps));
                                            },
                                            control.cancelFlag()});
            // Checked before the pages are laid out: a cancelled run may have left the report
            // incomplete, so no PDF is made from it.
            if ((made.cancelled = control.cancelled()))
                return made;
            control.Report(kRunSteps);
            made.pdf = report::ReportPdf(report, options, made.error);
            return made;
        },
        [&](ReportOutcome made) {
            outcome = std::move(made);
            waiting.quit();
        });
    progress.show();
    // The result arrives as a queued call, so even a worker that finishes before this line is
    // heard once the loop runs.
    waiting.exec();
    // From here the bar is set directly, and no later poll may move it back.
    disconnect(shown);
    // The result's handler refers to local variables of this call. Stop makes the run stale, so
    // BackgroundRun drops its result and the handler is not called after they are gone.
    if (!outcome) {
        // Cancelled: the run ends by itself, and nothing of it is kept.
        m_reportRun.Stop();
        return false;
    }
    progress.setValue(kReportSteps);
    // A design that is no longer the window's gets no report.
    const auto now = m_window.CalculatedDesignInput();
    if (outcome->cancelled || !now || document::DesignFileText(*now) != key)
        return false;
    // Starts as the PDF's reason. The write is tried only if there is a PDF, and then puts its own
    // reason here if it fails.
    QString error = outcome->error;
    if (!outcome->pdf || !document::WriteWholeFile(path, *outcome->pdf, error)) {
        // Hidden first, so that it does not stand beside the message.
        progress.hide();
        ShowDesignMessage(tr("The design report can't be written to %1: %2.")
                              .arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    RememberFolder(path);
    return true;
}

void DesignDocument::DesignReportClicked() {
    if (!m_window.CalculatedDesignInput()) {
        WriteDesignReport(QString(), report::ReportPage::A4); // says why there is none
        return;
    }
    // Cut at the first dot, as design files carry a double ending: "pump.marrowick.json" suggests
    // "pump.pdf", and so does "pump.v2.json".
    const QString base = m_designFile.isEmpty()
                             ? tr("design")
                             : QFileInfo(m_designFile).fileName().section('.', 0, 0);
    QString path = QFileDialog::getSaveFileName(
        m_dialogParent, tr("Design Report"),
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
    // The list is not editable, so the answer is one of the two entries and can be compared with
    // the second to tell Letter from A4.
    const QString chosen = QInputDialog::getItem(m_dialogParent, tr("Design Report"), tr("Paper:"),
                                                 pages, letter ? 1 : 0, false, &ok);
    if (!ok)
        return;
    WriteDesignReport(path,
                      chosen == pages[1] ? report::ReportPage::Letter : report::ReportPage::A4);
}

} // namespace marrowick
