// The Design menu's files: Open, Save, Save As and the recent files, the file's name and the
// unsaved-changes mark, and the question on closing. A design file is the tool's own: the window
// writes what the tool reads, and reads it back the same.
#include "app/analysis_window.h"
#include "app/application_title.h"
#include "app/design_settings.h"
#include "app/form1.h"
#include "app/list_text.h"
#include "design/box_catalogue.h"
#include "design/constants.h"
#include "document/design_file.h"
#include "document/design_file_writer.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>

namespace marrowick {

namespace {

// The dialogs split this text at ";;" into three filters and start on the first.
const QString kDesignFilter = QStringLiteral("Marrowick designs (*.marrowick.json);;JSON files "
                                             "(*.json);;All files (*)");
// It ends in ".json" itself, so a name that already carries it passes SaveAsClicked's test and is
// not given it twice.
const QString kDesignSuffix = QStringLiteral(".marrowick.json");

// The settings are the only copy of the list: it is read afresh each time, and is empty when
// nothing has been stored.
QStringList recentFiles() {
    return QSettings().value(settings::kRecentFiles).toStringList();
}

/// The name a path shows in the menu and the titles.
QString shownName(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

void Form1::BuildDesignMenu() {
    // UpdateDesignState does nothing while this pointer is null. Once it is set, that method also
    // needs m_designState, m_save and m_saveAs, so the edit signals are connected only after those
    // are made.
    m_designMenu = menuBar()->addMenu(QStringLiteral("Design"));
    m_designMenu->setObjectName(QStringLiteral("Design"));
    m_designState = m_designMenu->addAction(QString());
    m_designState->setObjectName(QStringLiteral("designFileState"));
    // A line to read, not a command: UpdateDesignState writes the file's name and its unsaved mark
    // here.
    m_designState->setEnabled(false);
    m_designMenu->addSeparator();

    // The object name stays the same in every language, while the text is translated. An empty key
    // sequence leaves the command without a shortcut.
    const auto add = [this](const char* name, const QString& text, const QKeySequence& keys,
                            void (Form1::*handler)()) {
        QAction* action = m_designMenu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    m_open = add("designOpen", tr("Open..."), QKeySequence(tr("Ctrl+O")), &Form1::OpenClicked);
    m_save = add("designSave", tr("Save"), QKeySequence(tr("Ctrl+S")), &Form1::SaveClicked);
    m_saveAs = add("designSaveAs", tr("Save As..."), QKeySequence(tr("Ctrl+Shift+S")),
                   &Form1::SaveAsClicked);
    m_recentMenu = m_designMenu->addMenu(tr("Recent Files"));
    m_recentMenu->setObjectName(QStringLiteral("designRecent"));
    m_designMenu->addSeparator();
    m_copyResults = add("designCopyResults", tr("Copy Results"), QKeySequence(tr("Ctrl+Shift+C")),
                        &Form1::CopyResultsClicked);
    m_exportPlot =
        add("designExportPlot", tr("Export Plot..."), QKeySequence(), &Form1::ExportPlotClicked);
    m_designReport =
        add("designReport", tr("Design Report..."), QKeySequence(), &Form1::DesignReportClicked);

    // Any edit may make the design differ from its file.
    for (const InputBox& box : kInputBoxes)
        if (!box.option.empty())
            connect(Box(box.name), &QLineEdit::textChanged, this, &Form1::UpdateDesignState);
    for (QComboBox* list : {m_filterOrder, m_detectorType})
        connect(list, &QComboBox::currentTextChanged, this, &Form1::UpdateDesignState);
    for (QPushButton* button : {m_bandwidthMode, m_lockTimeMode, m_agree, m_calculate})
        connect(button, &QPushButton::clicked, this, &Form1::UpdateDesignState);
    FillRecentMenu();
}

// The design as the boxes, lists and mode stand now, calculated or not. Saving writes this one,
// and designModified compares it; the exports use CalculatedDesignInput instead.
document::DesignInput Form1::CurrentDesignInput() const {
    document::DesignInput input;
    input.request = BoxRequest();
    input.timeScale = m_timeScale->text().toStdString();
    if (m_analysisWindow)
        input.analysis = m_analysisWindow->CurrentInputs();
    // The window simulates the phase-frequency detector's jump on its Lock page; the tool does
    // so for the file's design too.
    input.simulate = input.request.detectorType == kPfdDetector;
    return input;
}

bool Form1::designModified() const {
    // Without a file there is nothing to differ from. While an opened design waits for "Agree",
    // the boxes do not hold it yet, so comparing them with the file would say nothing about it.
    if (m_designFile.isEmpty() || m_pendingDesign)
        return false;
    // Compares whole file texts and keeps no flag, so an edit that is typed back to the old value
    // is no longer a change.
    return document::DesignFileText(CurrentDesignInput()) != m_savedText;
}

void Form1::UpdateDesignState() {
    if (!m_designMenu)
        return;
    // This runs on every text change and builds the design's whole file text, so the answer is
    // kept for both uses below.
    const bool modified = designModified();
    const QString name = shownName(m_designFile);
    m_designState->setText(m_designFile.isEmpty() ? tr("No design file")
                           : modified             ? tr("%1 (unsaved changes)").arg(name)
                                                  : name);
    // A file keeps the given one of the lock time and the bandwidth: there is one once a mode
    // is chosen.
    const bool savable = m_designMode != DesignMode::Unset && !m_pendingDesign;
    // While an opened design waits, m_designFile already names its file but the boxes still hold
    // other values; saving then would write those values over it.
    m_save->setEnabled(savable);
    m_saveAs->setEnabled(savable);
    if (m_analysisWindow)
        m_analysisWindow->SetDesignTitle(name, modified);
}

void Form1::ShowDesignMessage(const QString& text) {
    QMessageBox box(QMessageBox::Warning, ApplicationTitle(), text, QMessageBox::Ok, this);
    box.exec();
}

void Form1::RememberRecentFile(const QString& path) {
    // Made absolute so that one file reached by two relative paths does not take two places in the
    // list.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList files = recentFiles();
    // Removing before prepending moves a known file to the front. With A, B, C stored, opening C
    // gives C, A, B.
    files.removeAll(absolute);
    files.prepend(absolute);
    // A loop and not a single removal, because the stored list may be longer than the limit by
    // more than one.
    while (files.size() > settings::kMostRecentFiles)
        files.removeLast();
    QSettings().setValue(settings::kRecentFiles, files);
    FillRecentMenu();
}

void Form1::FillRecentMenu() {
    m_recentMenu->clear();
    const QStringList files = recentFiles();
    // A single "&" marks the key in a menu text, so one in a file name is doubled: "R&D.json" in
    // third place becomes "&3 R&&D.json". The number is filled in before the name, so a "%1"
    // inside a name is not taken for a place to fill.
    for (int i = 0; i < files.size(); ++i) {
        // The number is the key that picks the file from the open menu.
        QAction* action = m_recentMenu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(shownName(files[i]).replace('&', "&&")));
        action->setToolTip(files[i]);
        action->setData(files[i]);
        // The path is captured by value because `files` is gone by the time the entry is picked.
        connect(action, &QAction::triggered, this, [this, file = files[i]] {
            if (AgreeToDiscardChanges())
                OpenDesignFile(file);
        });
    }
    m_recentMenu->setEnabled(!files.isEmpty());
}

// True means the caller may replace or close the design: nothing was unsaved, the save succeeded,
// or the user gave the changes up. A failed save gives false, so the edits stay in the window.
bool Form1::AgreeToDiscardChanges() {
    if (!designModified())
        return true;
    QMessageBox box(
        QMessageBox::Question, ApplicationTitle(),
        tr("The design has unsaved changes. Save them to %1?").arg(shownName(m_designFile)),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveDesignFile(m_designFile);
    case QMessageBox::Discard:
        return true;
    // Cancel comes here, and so does closing the question with Escape.
    default:
        return false;
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    if (AgreeToDiscardChanges())
        QMainWindow::closeEvent(event);
    else
        event->ignore();
}

void Form1::OpenClicked() {
    if (!AgreeToDiscardChanges())
        return;
    const QString path = QFileDialog::getOpenFileName(this, tr("Open Design"),
                                                      settings::StartFolder(), kDesignFilter);
    if (!path.isEmpty())
        OpenDesignFile(path);
}

// Does not ask about unsaved changes itself: OpenClicked and the recent-file entries call
// AgreeToDiscardChanges first, and a new caller has to do the same.
bool Form1::OpenDesignFile(const QString& path) {
    QString error;
    const auto text = document::ReadDesignText(path, error);
    // If the text can't be read, parsing is skipped, so `error` still holds the reason from
    // reading.
    auto design = text ? document::ParseSingleDesign(*text, error) : std::nullopt;
    // The window designs by its formulas; a design by margin is the tool's, or the Analysis
    // window's beside the window's own.
    if (design && design->byMargin) {
        error = tr("it designs by crossover and phase margin (\"method\": \"margin\"), which "
                   "marrowick-design works through; the window keeps such a design on the "
                   "Analysis window's Design by margin page, beside its own");
        // Dropping the design sends it down the same failure path as a file that can't be read,
        // with the reason set above.
        design.reset();
    }
    // Nothing in the window has changed up to this point, so a failed open leaves the current
    // design and its file name in place.
    if (!design) {
        ShowDesignMessage(tr("The design file %1 can't be opened: %2.")
                              .arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    m_designFile = QFileInfo(path).absoluteFilePath();
    RememberRecentFile(m_designFile);
    settings::RememberFolder(m_designFile);
    // Before the agreement the window takes no design: it waits for "Agree".
    if (m_bandwidthMode->isEnabled()) {
        m_pendingDesign.reset();
        ApplyDesign(*design);
        // Taken from the window after the design is applied, not from the file's own text, so a
        // file with other spacing or key order does not count as modified as soon as it is opened.
        m_savedText = document::DesignFileText(CurrentDesignInput());
    } else {
        // A second file opened before "Agree" replaces the first. ApplyPendingDesign sets
        // m_savedText when it applies the design.
        m_pendingDesign = design;
    }
    // The edits made by ApplyDesign have already updated the state, but against the previous
    // m_savedText; this call sets it right.
    UpdateDesignState();
    return true;
}

void Form1::ApplyPendingDesign() {
    if (!m_pendingDesign)
        return;
    const document::DesignInput design = *m_pendingDesign;
    // Cleared before the final UpdateDesignState, since a design still waiting would keep Save
    // disabled and designModified false.
    m_pendingDesign.reset();
    ApplyDesign(design);
    m_savedText = document::DesignFileText(CurrentDesignInput());
    UpdateDesignState();
}

void Form1::ApplyDesign(const document::DesignInput& design) {
    for (const InputBox& box : kInputBoxes)
        if (!box.option.empty())
            Box(box.name)->setText(QString::fromStdString(document::InputText(design, box)));
    SetListText(m_filterOrder, QString::fromStdString(design.request.filterOrder));
    SetListText(m_detectorType, QString::fromStdString(design.request.detectorType));
    // Has to come before CalculateClicked: it enables the button that CalculateClicked checks, and
    // sets the mode that BoxRequest reads.
    ChooseDesignMode(design.request.mode);
    CalculateClicked();
    // After Calculate, which puts the series values back in the fitted column.
    EnsureAnalysisWindow()->SetInputs(design.analysis);
}

void Form1::SaveClicked() {
    if (m_designFile.isEmpty())
        SaveAsClicked();
    else
        SaveDesignFile(m_designFile);
}

void Form1::SaveAsClicked() {
    const QString start = m_designFile.isEmpty()
                              ? QDir(settings::StartFolder()).filePath(tr("design") + kDesignSuffix)
                              : m_designFile;
    QString path = QFileDialog::getSaveFileName(this, tr("Save Design As"), start, kDesignFilter);
    if (path.isEmpty())
        return;
    // Only ".json" is tested, so "loop.json" keeps its name while "loop" becomes
    // "loop.marrowick.json".
    if (!path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
        path += kDesignSuffix;
    SaveDesignFile(path);
}

bool Form1::SaveDesignFile(const QString& path) {
    // The menu disables Save in this state, but the method is public and can be called without the
    // menu.
    if (m_designMode == DesignMode::Unset) {
        ShowDesignMessage(tr("A design can be saved once a design mode is chosen: the file keeps "
                             "the lock time or the bandwidth you give."));
        return false;
    }
    const QByteArray text = document::DesignFileText(CurrentDesignInput());
    // Written beside the file and put in its place at once: a failed save leaves the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        ShowDesignMessage(tr("The design file %1 can't be saved: %2.")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    // Changed only after the commit, so a failed Save As leaves the window on its former file.
    m_designFile = QFileInfo(path).absoluteFilePath();
    // These are the very bytes just written, so designModified answers false until the next real
    // change.
    m_savedText = text;
    RememberRecentFile(m_designFile);
    settings::RememberFolder(m_designFile);
    UpdateDesignState();
    return true;
}

} // namespace marrowick
