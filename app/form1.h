// The program's one window: the plot area, the synthesizer diagram with its inputs and filter
// drawings, the loop panel with "Calculate", and the instructions with "Agree".
#pragma once

#include "app/calculated_design.h"
#include "design/calculate_types.h"
#include "design/design_mode.h"
#include "design/loop_design.h"
#include "document/design_input.h"
#include "plots/plot_kind.h"

#include <QMainWindow>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QCloseEvent;
class QComboBox;
class QMenu;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace marrowick {

namespace report {
enum class ReportPage;
} // namespace report

class AnalysisWindow;
class Panel;
class PlotPane;

class Form1 : public QMainWindow {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);

    DesignMode designMode() const { return m_designMode; }

    /// What "Print" does, on `printer`: landscape, then the image of the client area scaled to
    /// fill the page, then, on a CUPS printer, the page handed to its queue and the job found
    /// there. Each step that fails is reported and printing goes on; the window itself is left
    /// as it was. The menu command hands it the system's default printer.
    void PrintOn(QPrinter& printer);

    /// The Analysis window, once "Analysis" or a design file has made it; it lives as long as
    /// the main window.
    AnalysisWindow* analysisWindow() const { return m_analysisWindow; }

    /// Opens the design file at `path` as "Open..." does: after "Agree" its design fills the
    /// boxes, sets the mode, the order and the detector, and is calculated, and its analysis
    /// inputs go to the Analysis window; before it, the design waits for the agreement. A file
    /// that cannot be read, is damaged, of a newer format or holds unknown keys is refused with
    /// a message and changes nothing. True when the file was taken.
    bool OpenDesignFile(const QString& path);
    /// Saves the design to `path` as "Save As..." does; false, after a message, where it cannot.
    bool SaveDesignFile(const QString& path);
    /// The design file opened or saved last in this run, or empty.
    const QString& designFilePath() const { return m_designFile; }
    /// Whether the design differs from the design file's (always false without one).
    bool designModified() const;
    /// The design as a file would keep it: the boxes, the lists, the mode and the Analysis
    /// window's inputs.
    document::DesignInput CurrentDesignInput() const;
    /// Writes the plot on view to `path` as "Export Plot..." does, by the file's ending: PNG or
    /// SVG with its axis numbers and captions at `scale` times the pane's size, or every sample
    /// as CSV. False, after a message, where there is no plot on view or it cannot be written.
    bool ExportPlot(const QString& path, int scale = 1);
    /// Writes the design report of the last Calculate's design as "Design Report..." does.
    bool WriteDesignReport(const QString& path, report::ReportPage page);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Layout, in form1_layout.cpp.
    void BuildWindow();
    void BuildDesignMenu();
    void BuildPlotArea(QWidget* client);
    void BuildAboutPanel(Panel* about);
    void BuildDiagramPanel(QWidget* client);
    void BuildFilterDrawings(Panel* diagram);
    void BuildLoopPanel(QWidget* client);
    void BuildInstructionsPanel(QWidget* client);
    void SetTabOrder();

    // States and handlers, in form1.cpp.
    void Load();
    void CentreOnScreen();
    void AgreeClicked();
    void BandwidthModeClicked();
    void LockTimeModeClicked();
    void ChooseDesignMode(DesignMode mode);
    void CalculateClicked();
    /// What Calculate reads: the boxes' texts, the mode and the two lists' texts.
    CalculateRequest BoxRequest() const;
    void ApplyOutcome(const CalculateOutcome& outcome);
    void MarkPlotsStale();
    void ReportInputError(QLineEdit* box, const QString& message);
    void ShowExclamation(const QString& message);
    QLineEdit* Box(std::string_view name) const;

    // The plot buttons, in form1_plots.cpp.
    void ClosedLoopClicked();
    void LockTimeClicked();
    void PhaseMarginClicked();
    void ShowPlotPane(PlotKind kind);
    /// Redraws `pane` with the plot of `kind`, from the record and the list's filter order now.
    void DrawOnPane(PlotKind kind, PlotPane* pane,
                    const std::function<void()>& hideBusySquare = {});

    // The menu commands and the About panel, in form1_menu.cpp.
    void AboutClicked();
    void AboutOkClicked();
    void PrintClicked();
    void ReportPrintFailure();
    void AnalysisClicked();
    /// Hands the Analysis window, if open, the design the last Calculate left, or tells it that
    /// there is no complete one.
    void FollowCalculate(const CalculateRequest& request, const CalculateOutcome& outcome);
    /// The Analysis window, made (hidden) if it is not yet.
    AnalysisWindow* EnsureAnalysisWindow();

    // The Design menu, in form1_design_file.cpp and form1_design_exports.cpp.
    void OpenClicked();
    void SaveClicked();
    void SaveAsClicked();
    void CopyResultsClicked();
    void ExportPlotClicked();
    void DesignReportClicked();
    /// Puts the design into the window: the boxes, the lists, the mode and Calculate, then the
    /// analysis inputs.
    void ApplyDesign(const document::DesignInput& design);
    /// A design opened before "Agree", put into the window now that it is agreed.
    void ApplyPendingDesign();
    /// The file's name and the unsaved-changes mark in the Design menu and the Analysis
    /// window's title, the recent files' list, and which commands can run now.
    void UpdateDesignState();
    void RememberRecentFile(const QString& path);
    void FillRecentMenu();
    /// Asks whether to save unsaved changes; false when the user would rather stay.
    bool AgreeToDiscardChanges();
    /// A message about the Design menu's commands, titled with the application's title.
    void ShowDesignMessage(const QString& text);
    /// The last Calculate's complete design as the Design menu's exports work it through: the
    /// boxes as Calculate read them, with the Analysis window's inputs now; empty without one.
    std::optional<document::DesignInput> CalculatedDesignInput() const;
    /// The plot the pane on view shows, once its button has drawn it.
    std::optional<PlotKind> PlotOnView() const;

    LoopDesign m_design;
    DesignMode m_designMode = DesignMode::Unset;

    // Plot area (Picture2).
    PlotPane* m_closedLoopPane = nullptr;       // Picture19
    PlotPane* m_openLoopPane = nullptr;         // Picture24
    PlotPane* m_settlingPane = nullptr;         // Picture25
    Panel* m_aboutPanel = nullptr;              // Picture27
    QPushButton* m_aboutOk = nullptr;           // Command7
    std::vector<QLabel*> m_closedLoopLabels;    // Label81 to Label89
    QPushButton* m_closedLoopButton = nullptr;  // Command2
    QPushButton* m_lockTimeButton = nullptr;    // Command3
    QPushButton* m_phaseMarginButton = nullptr; // Command4
    Panel* m_closedLoopFrame = nullptr;         // Picture28
    Panel* m_lockTimeFrame = nullptr;           // Picture29
    Panel* m_phaseMarginFrame = nullptr;        // Picture30
    Panel* m_busySquare = nullptr;              // Picture36

    // Diagram panel (Picture1).
    QLineEdit* m_chargePump = nullptr;     // Text1, uA
    QLineEdit* m_refFreq = nullptr;        // Text2, kHz
    QLineEdit* m_vcoStartFreq = nullptr;   // Text8, MHz
    QLineEdit* m_vcoStopFreq = nullptr;    // Text9, MHz
    QLineEdit* m_vcoGain = nullptr;        // Text10, MHz/V
    QComboBox* m_detectorType = nullptr;   // Combo2
    Panel* m_secondOrderDrawing = nullptr; // Picture20
    Panel* m_thirdOrderDrawing = nullptr;  // Picture4

    // Loop panel (Picture11).
    QLineEdit* m_bandwidth = nullptr;       // Text11, kHz
    QLabel* m_bandwidthUnit = nullptr;      // Label54
    QLineEdit* m_lockTime = nullptr;        // Text16, ms
    QLabel* m_lockTimeUnit = nullptr;       // Label57
    QLineEdit* m_freqTolerance = nullptr;   // Text14, Hz
    QLineEdit* m_dampingFactor = nullptr;   // Text15
    QComboBox* m_filterOrder = nullptr;     // Combo1
    QPushButton* m_calculate = nullptr;     // Command1
    QPushButton* m_bandwidthMode = nullptr; // Command6
    QPushButton* m_lockTimeMode = nullptr;  // Command9
    Panel* m_bandwidthIndicator = nullptr;  // Picture34
    Panel* m_lockTimeIndicator = nullptr;   // Picture31

    // Settling pane (Picture25).
    QLineEdit* m_timeScale = nullptr; // Text19, ms

    // Instructions panel (Picture35) and what shares its place.
    Panel* m_instructions = nullptr;   // Picture35
    Panel* m_agreeFrame = nullptr;     // Picture26
    QPushButton* m_agree = nullptr;    // Command8
    Panel* m_componentPanel = nullptr; // Picture12

    QAction* m_print = nullptr;
    QAction* m_about = nullptr;
    QAction* m_analysis = nullptr;
    AnalysisWindow* m_analysisWindow = nullptr;
    /// The last Calculate's complete design, for an Analysis window opened after it.
    std::optional<CalculatedDesign> m_calculated;
    /// The boxes and lists as that Calculate read them.
    CalculateRequest m_calculatedRequest;

    // The Design menu.
    QMenu* m_designMenu = nullptr;
    QAction* m_designState = nullptr; ///< the file's name and mark, not a command
    QAction* m_open = nullptr;
    QAction* m_save = nullptr;
    QAction* m_saveAs = nullptr;
    QMenu* m_recentMenu = nullptr;
    QAction* m_copyResults = nullptr;
    QAction* m_exportPlot = nullptr;
    QAction* m_designReport = nullptr;
    QString m_designFile;
    /// The file's text as last opened or saved, to tell unsaved changes by.
    QByteArray m_savedText;
    /// A design opened before "Agree", put into the window at the agreement.
    std::optional<document::DesignInput> m_pendingDesign;
    /// Each pane's plot as last drawn: the record and the filter order it was drawn from.
    struct DrawnPlot {
        LoopDesign design;
        std::string filterOrder;
        QString timeScale;
    };
    std::optional<DrawnPlot> m_drawn[3];
};

} // namespace marrowick
