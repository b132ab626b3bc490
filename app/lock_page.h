// The Analysis window's lock page: the fitted loop's frequency jump simulated event by event (the
// phase-frequency detector, the charge pump with its leakage, mismatch, reset delay and rails,
// the filter, the VCO and the divider), run in the background with progress and cancel; its lock
// time beside the linear and the formulas' ones, its cycle slips; and the linear lock chart of
// the exact and fitted parts.
#pragma once

#include "analysis/design_analysis.h"
#include "analysis/lock_simulation.h"
#include "analysis/phase_sweep.h"
#include "app/background_run.h"
#include "app/calculated_design.h"

#include <QWidget>

#include <cstddef>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace marrowick {

class LoopChartView;

class LockPage : public QWidget {
    Q_OBJECT

public:
    explicit LockPage(QWidget* parent = nullptr);
    ~LockPage() override;

    /// The design whose fitted parts are simulated. A run under way stops and its result is
    /// dropped; the next starts once the page is on view.
    /// The VCO follows the tuning curve of `inputs`' Kvco at both band ends where both are given.
    void SetDesign(const std::optional<CalculatedDesign>& design,
                   const std::optional<analysis::DesignAnalysis>& analysis,
                   const analysis::AnalysisInputs& inputs = {});

    /// The options as last read from the page's boxes.
    const analysis::SimulationOptions& options() const { return m_options; }
    /// Fills the boxes with `options`; they are simulated once the page is on view.
    void SetOptions(const analysis::SimulationOptions& options);

    /// Simulates the design and options now; a run under way stops first.
    void Run();
    /// Stops the run under way; nothing of it is shown.
    void Cancel();
    bool running() const { return m_background.running(); }
    /// The run on show, of the design and options now; empty while one is under way, after a
    /// cancel, on options the page cannot read and where the simulation does not apply.
    const std::optional<analysis::LockSimulation>& simulation() const { return m_simulation; }

    /// Runs the jump from kSweptStartPhases starting phases in the background; the figures
    /// shown stay until it ends.
    void RunOverPhase();
    /// Stops the sweep under way; the figures shown before it stay.
    void CancelOverPhase();
    bool sweeping() const { return m_sweepBackground.running(); }
    /// The sweep on show, of the design and options now; empty until one has ended uncancelled.
    const std::optional<analysis::PhaseSweep>& overPhase() const { return m_overPhase; }

    LoopChartView* linearView() const { return m_linear; }
    LoopChartView* simulationView() const { return m_simulated; }
    /// The run's phase error at each reference edge.
    LoopChartView* phaseErrorView() const { return m_phaseError; }
    /// Brings the linear lock chart on view, drawn for the design now.
    LoopChartView* ShowLinear();
    /// Brings the simulation's chart on view; it is drawn once the run ends.
    LoopChartView* ShowSimulation();
    /// Brings the phase-error chart on view; it is drawn once the run ends.
    LoopChartView* ShowPhaseError();

signals:
    /// The user changed an option, and `options()` holds it.
    void optionsEdited();
    /// A run began, of the design and the options now.
    void runStarted();
    /// A run ended, and is on show unless it was cancelled.
    void finished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildControls();
    QWidget* BuildOverPhase(QWidget* page);
    QWidget* BuildCharts();
    void FillOptions();
    /// Reads every box; on one it cannot read, says why and keeps the options.
    void OptionsEdited();
    /// Shows what is known without a run and runs once on view.
    void Refresh();
    void ShowNothing(const QString& message, bool fault);
    void ShowKnownFigures();
    void ShowRun(const analysis::LockSimulation& simulation);
    void DrawLinear();
    void ShowProgress();
    void Finish(const analysis::LockSimulation& simulation);
    void StopWorker();
    /// Drops the sweep under way and the one on show: the design or options changed.
    void DropOverPhase();
    void ShowOverPhaseProgress();
    void FinishOverPhase(const analysis::PhaseSweep& sweep);
    QString JumpText() const;

    analysis::SimulationOptions m_options;
    QString m_readProblem; ///< a box the page could not read; the options keep their last
    std::optional<CalculatedDesign> m_design;
    std::optional<analysis::DesignAnalysis> m_analysis;
    std::optional<analysis::SimulationLoop> m_loop; ///< the phase-frequency detector's only
    std::optional<analysis::LockSimulation> m_simulation;
    std::optional<analysis::PhaseSweep> m_overPhase;
    bool m_filling = false;     ///< the boxes are being filled, not edited
    bool m_runStale = false;    ///< the design or options changed since the last run began
    bool m_linearStale = false; ///< the linear chart is not drawn for the design now

    QLabel* m_pump = nullptr;         ///< the Noise page's pump, shown
    QCheckBox* m_idealPump = nullptr; ///< the simulation without it
    QLineEdit* m_railLow = nullptr;
    QLineEdit* m_railHigh = nullptr;
    QLineEdit* m_v0 = nullptr;
    QLineEdit* m_startPhase = nullptr;
    QLineEdit* m_vcoLow = nullptr;
    QLineEdit* m_vcoHigh = nullptr;
    QLineEdit* m_periodLimit = nullptr;
    QPushButton* m_forward = nullptr;
    QPushButton* m_reverse = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_cancel = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QTableWidget* m_figures = nullptr;
    QPushButton* m_sweep = nullptr;
    QPushButton* m_sweepCancel = nullptr;
    QProgressBar* m_sweepProgress = nullptr;
    QTableWidget* m_sweepFigures = nullptr;
    QPushButton* m_showSimulated = nullptr;
    QPushButton* m_showLinear = nullptr;
    QPushButton* m_showPhaseError = nullptr;
    QStackedWidget* m_charts = nullptr;
    LoopChartView* m_simulated = nullptr;
    LoopChartView* m_linear = nullptr;
    LoopChartView* m_phaseError = nullptr;

    std::size_t m_limit = 0; ///< the run's period limit, for its progress
    std::size_t m_done = 0;  ///< the periods the progress shows
    BackgroundRun m_background;
    BackgroundRun m_sweepBackground; ///< the sweep runs beside the single run, not instead
};

} // namespace marrowick
