// The program's one window: the plot area, the synthesizer diagram with its inputs and filter
// drawings, the loop panel with "Calculate", and the instructions with "Agree".
#pragma once

#include "app/calculated_design.h"
#include "app/design_document.h"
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

class Form1 : public QMainWindow, public DesignWindow {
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
    AnalysisWindow* analysisWindow() const override { return m_analysisWindow; }
    /// The Design menu's document: the file, the recent files and the exports.
    DesignDocument* designDocument() const { return m_document; }

    // The Design menu's commands as the document runs them.
    bool OpenDesignFile(const QString& path) { return m_document->OpenDesignFile(path); }
    bool SaveDesignFile(const QString& path) { return m_document->SaveDesignFile(path); }
    const QString& designFilePath() const { return m_document->designFilePath(); }
    bool designModified() const { return m_document->designModified(); }
    bool ExportPlot(const QString& path, int scale = 1) {
        return m_document->ExportPlot(path, scale);
    }
    bool WriteDesignReport(const QString& path, report::ReportPage page) {
        return m_document->WriteDesignReport(path, page);
    }

    // What the document asks of the window.
    document::DesignInput WindowDesignInput() const override;
    document::DesignInput CurrentDesignInput() const override;
    std::optional<document::DesignInput> CalculatedDesignInput() const override;
    void ApplyDesign(const document::DesignInput& design) override;
    void RestartDesign(const analysis::AnalysisInputs& startingInputs) override;
    bool agreed() const override;
    bool designModeChosen() const override { return m_designMode != DesignMode::Unset; }
    std::optional<PlotKind> PaneOnView() const override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Layout, in form1_layout.cpp.
    void BuildWindow();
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

    /// The Design menu's document and what it follows, in form1_design.cpp.
    void BuildDesignDocument();
    /// Tells the document of an edit that may make the design differ from its file.
    void DesignEdited();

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

    /// The Design menu's document.
    DesignDocument* m_document = nullptr;
    /// An opened file's name of the design and whether it simulates the jump; the window
    /// shows neither, and keeps them for the file it saves.
    QString m_designName;
    std::optional<bool> m_fileSimulates;
};

} // namespace marrowick
