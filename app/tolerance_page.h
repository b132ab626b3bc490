// The Analysis window's tolerance run: boards built within the parts' and gains' tolerances,
// run in the background with progress and cancel, their figures' spread and the yield, and
// histograms of margin and lock time.
#pragma once

#include "analysis/analysis_inputs.h"
#include "analysis/design_analysis.h"
#include "analysis/monte_carlo.h"
#include "app/background_run.h"
#include "app/calculated_design.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace marrowick {

class LoopChartView;

class TolerancePage : public QWidget {
    Q_OBJECT

public:
    explicit TolerancePage(QWidget* parent = nullptr);
    ~TolerancePage() override;

    /// The design a run is for; a run under way stops, and earlier figures are cleared.
    void SetDesign(const std::optional<CalculatedDesign>& design,
                   const std::optional<analysis::DesignAnalysis>& analysis);
    /// Reads the page's inputs into `inputs` (tolerances, trials, seed).
    void ReadInputs(analysis::AnalysisInputs& inputs) const;
    /// Shows `inputs`' tolerances, trials and seed: the boxes hold every value a design file
    /// takes.
    void SetInputs(const analysis::AnalysisInputs& inputs);
    void SetMarginThreshold(double degrees) { m_marginThresholdDeg = degrees; }

    void Run();
    void Cancel();
    bool running() const { return m_background.running(); }
    /// The last run's result, once it has finished or been cancelled.
    const std::optional<analysis::MonteCarloResult>& result() const { return m_result; }

signals:
    /// A run began, for the design and the inputs now.
    void runStarted();
    void finished();
    /// The user changed a tolerance, the trials or the seed.
    void inputsEdited();

private:
    /// "Run" for a design and at least one board, while no run is under way.
    void EnableRun();
    void ShowProgress();
    void Finish(analysis::MonteCarloResult result);
    void ShowResult();

    QDoubleSpinBox* m_capacitor = nullptr;
    QDoubleSpinBox* m_resistor = nullptr;
    QDoubleSpinBox* m_vcoGain = nullptr;
    QDoubleSpinBox* m_pumpCurrent = nullptr;
    QSpinBox* m_trials = nullptr;
    QDoubleSpinBox* m_seed = nullptr;
    QComboBox* m_generator = nullptr;          ///< each entry's data its analysis::TrialGenerator
    QDoubleSpinBox* m_lockTimeLimit = nullptr; ///< ms; 0 asks none
    std::optional<double> m_lockTimeAsked;     ///< the limit of the run shown, s
    double m_marginAskedDeg = 30;              ///< and its margin
    std::optional<double> m_peakingAskedDb;    ///< and its peaking, where one is asked
    analysis::Requirements m_requirements;     ///< as the inputs set them; the box's lock time over
    bool m_noRunOpened = false; ///< the inputs set asked no boards, and the box is not edited
    QPushButton* m_run = nullptr;
    QPushButton* m_cancel = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_state = nullptr;
    QTableWidget* m_figures = nullptr;
    LoopChartView* m_marginHistogram = nullptr;
    LoopChartView* m_lockHistogram = nullptr;

    std::optional<CalculatedDesign> m_design;
    std::optional<analysis::DesignAnalysis> m_analysis;
    double m_marginThresholdDeg = 30;
    bool m_setting = false; ///< the boxes are being set, not edited
    std::optional<analysis::MonteCarloResult> m_result;

    std::size_t m_asked = 0;
    BackgroundRun m_background;
};

} // namespace marrowick
