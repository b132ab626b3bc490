// The Design menu's document: the design file (its path, its text as last opened or saved, the
// unsaved-changes mark), the recent files, a design opened before "Agree", and the exports (Copy
// Results, Export Plot, Design Report). It reaches the main window only through DesignWindow, so
// the window keeps just its own controls and hands designs back and forth.
#pragma once

#include "app/background_run.h"
#include "design/loop_design.h"
#include "document/design_input.h"
#include "document/design_report.h"
#include "plots/plot_kind.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace marrowick {

namespace report {
enum class ReportPage;
} // namespace report

class AnalysisWindow;

/// What the document asks of the main window.
class DesignWindow {
public:
    /// The design as a file would keep it: the boxes now, the lists, the mode and the Analysis
    /// window's inputs.
    virtual document::DesignInput CurrentDesignInput() const = 0;
    /// The same without the Analysis window's inputs (the defaults in their place): what the
    /// main window holds, cheap to take at every key.
    virtual document::DesignInput WindowDesignInput() const = 0;
    /// The last Calculate's complete design as the exports work it through: the boxes as that
    /// Calculate read them, with the Analysis window's inputs now; empty without one.
    virtual std::optional<document::DesignInput> CalculatedDesignInput() const = 0;
    /// Puts the design into the window: the boxes, the lists, the mode and Calculate, then the
    /// analysis inputs.
    virtual void ApplyDesign(const document::DesignInput& design) = 0;
    /// Puts back the values the window started with: every box's and list's, and the Analysis
    /// window's inputs `startingInputs` where it is made; calculates where a mode is chosen.
    virtual void RestartDesign(const analysis::AnalysisInputs& startingInputs) = 0;
    /// Whether "Agree" has been pressed.
    virtual bool agreed() const = 0;
    /// Whether a design mode has been chosen (a file keeps the quantity it gives).
    virtual bool designModeChosen() const = 0;
    /// The plot pane on view, drawn or not.
    virtual std::optional<PlotKind> PaneOnView() const = 0;
    /// The Analysis window, once made.
    virtual AnalysisWindow* analysisWindow() const = 0;

protected:
    ~DesignWindow() = default;
};

/// A plot as its button last drew it: the record and the lists it was drawn from.
struct DrawnPlot {
    LoopDesign design;
    std::string filterOrder;
    QString timeScale;
};

class DesignDocument : public QObject {
    Q_OBJECT

public:
    /// `dialogParent` (the main window) carries the document's questions and messages.
    DesignDocument(DesignWindow& window, QWidget* dialogParent);
    ~DesignDocument() override;

    /// Adds the "Design" menu to `bar`.
    void BuildMenu(QMenuBar* bar);

    /// Opens the design file at `path` as "Open..." does: after "Agree" its design goes into
    /// the window; before it, it waits for the agreement. A file that cannot be read, is
    /// damaged, of a newer format or holds unknown keys is refused with a message and changes
    /// nothing. True when the file was taken.
    bool OpenDesignFile(const QString& path);
    /// Saves the design to `path` as "Save As..." does; false, after a message, where it cannot.
    bool SaveDesignFile(const QString& path);
    /// The design file opened or saved last in this run, or empty.
    const QString& designFilePath() const { return m_designFile; }
    /// Whether the design differs from the design file's (always false without one).
    bool designModified() const;
    /// Asks whether to save unsaved changes; false when the user would rather stay.
    bool AgreeToDiscardChanges();
    /// Before another design replaces the window's: asks as AgreeToDiscardChanges does, and
    /// without a file about a design the user typed (one unlike the window's starting one).
    bool AgreeToReplaceDesign();

    /// Copies every input and result of the last Calculate's design, as tab-separated rows,
    /// from what the Analysis window has worked out: the tolerance run and the simulation as
    /// its pages finished them for this design and these inputs, else "not run".
    void CopyResults();
    /// Writes the plot on view to `path` as "Export Plot..." does, by the file's ending. False,
    /// after a message, where there is no plot on view or it cannot be written.
    bool ExportPlot(const QString& path, int scale = 1);
    /// Writes the design report of the last Calculate's design as "Design Report..." does: what
    /// the Analysis window has not run runs in the background, with a progress dialog whose
    /// "Cancel" leaves no file. False where it was cancelled, the design changed meanwhile or
    /// it could not be written (after a message).
    bool WriteDesignReport(const QString& path, report::ReportPage page);

    /// The window holds the design it starts with, which Open replaces without asking.
    void WindowLoaded();
    /// The window's edits, which may make the design differ from its file.
    void DesignEdited();
    /// "Agree" was pressed: a design opened before it goes into the window now.
    void Agreed();
    /// A plot button drew `kind` from `plot`.
    void PlotDrawn(PlotKind kind, const DrawnPlot& plot);
    /// The Analysis window was made: its edits, title and finished runs follow.
    void AnalysisWindowMade(AnalysisWindow* analysis);

    /// "New": after the unsaved-changes question, the window's starting design, untitled.
    void NewDesign();

private:
    void OpenClicked();
    void SaveClicked();
    void SaveAsClicked();
    /// Asks for a file and saves the design there; false where the user cancels or it fails.
    bool SaveAs();
    void ExportPlotClicked();
    void DesignReportClicked();
    void ApplyPendingDesign();
    /// The design opened or saved last, which the unsaved mark compares with.
    void KeepAsSaved(const document::DesignInput& design);
    /// The Analysis window's inputs now; the defaults before it is made.
    analysis::AnalysisInputs CurrentAnalysisInputs() const;
    /// Whether the Analysis window's inputs differ from the saved ones, compared once per
    /// change of them.
    bool AnalysisInputsModified() const;
    void UpdateDesignState();
    void RememberRecentFile(const QString& path);
    void RememberFolder(const QString& file);
    /// Says, once, that the settings' file cannot be written.
    void SettingsNotWritten();
    void FillRecentMenu();
    void ShowDesignMessage(const QString& text);
    std::optional<PlotKind> PlotOnView() const;
    /// The design analysed without its long runs (kept while the design and inputs stay the
    /// same), with the runs the Analysis window's pages finished for it filled in.
    document::DesignReport AnalysedReport(const document::DesignInput& input);
    void ToleranceRunStarted();
    void ToleranceRunFinished();
    void LockRunStarted();
    void LockRunFinished();

    DesignWindow& m_window;
    QWidget* m_dialogParent;

    QMenu* m_designMenu = nullptr;
    QAction* m_designState = nullptr; ///< the file's name and mark, not a command
    QAction* m_save = nullptr;
    QAction* m_saveAs = nullptr;
    QMenu* m_recentMenu = nullptr;

    QString m_designFile;
    /// The recent files, most recent first: as the settings kept them, and as this run adds
    /// to them where the settings cannot be written.
    QStringList m_recentFiles;
    /// The design as last opened or saved, to tell unsaved changes by: the main window's part as
    /// its file's text (small), and the Analysis window's inputs, compared by value.
    QByteArray m_savedWindowText;
    analysis::AnalysisInputs m_savedInputs;
    /// The Analysis window's inputs generation m_inputsModified was found for.
    mutable std::optional<std::uint64_t> m_comparedGeneration;
    mutable bool m_inputsModified = false;
    /// The window's design before the user types: the main window's and the Analysis window's.
    document::DesignInput m_startingDesign;
    std::optional<analysis::AnalysisInputs> m_startingInputs;
    bool m_settingsProblemSaid = false;
    /// A design opened before "Agree", put into the window at the agreement.
    std::optional<document::DesignInput> m_pendingDesign;
    /// Each pane's plot as last drawn.
    std::optional<DrawnPlot> m_drawn[3];

    /// The design file text of the design and inputs `m_analysed` is of.
    QByteArray m_analysedKey;
    std::optional<document::DesignReport> m_analysed;
    /// A page's run with the design file text of the design and inputs it began for.
    template <typename Run> struct KeyedRun {
        QByteArray key;
        std::optional<Run> run;
    };
    KeyedRun<analysis::MonteCarloResult> m_toleranceRun;
    KeyedRun<analysis::LockSimulation> m_lockRun;
    bool m_lockRunReverse = false;

    BackgroundRun m_reportRun;
};

} // namespace marrowick
