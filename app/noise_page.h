// The Analysis window's noise page: the reference's and the VCO's phase-noise profiles and the
// chip's, pump's and filter's figures as inputs; the output phase noise of the fitted loop source
// by source, its rms phase error and jitter over the band, the reference spurs, and the jitter
// against the loop bandwidth (swept in the background) with its least.
#pragma once

#include "analysis/bandwidth_sweep.h"
#include "analysis/design_analysis.h"
#include "analysis/noise_inputs.h"
#include "analysis/phase_noise.h"
#include "app/background_run.h"
#include "app/calculated_design.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace marrowick {

class LoopChartView;
class ProfileTable;

class NoisePage : public QWidget {
    Q_OBJECT

public:
    explicit NoisePage(QWidget* parent = nullptr);
    ~NoisePage() override;

    /// The design whose fitted parts are analysed; analysed at once, charts and the sweep once
    /// the page is on view.
    void SetDesign(const std::optional<CalculatedDesign>& design,
                   const std::optional<analysis::DesignAnalysis>& analysis);

    /// The inputs as last read from the page's boxes and tables.
    const analysis::NoiseInputs& inputs() const { return m_inputs; }
    /// Fills the page's boxes and tables with `inputs` and analyses them.
    void SetInputs(const analysis::NoiseInputs& inputs);

    /// The analysis on show; empty without a design or where the inputs are rejected.
    const std::optional<analysis::NoiseAnalysis>& noise() const { return m_noise; }
    /// The sweep on show, for the design and inputs now once `sweeping()` is false.
    const std::optional<analysis::BandwidthSweep>& sweep() const { return m_sweep; }
    bool sweeping() const { return m_background.running(); }
    LoopChartView* phaseNoiseView() const { return m_phaseNoise; }
    LoopChartView* jitterSweepView() const { return m_jitterSweep; }

signals:
    /// The user changed an input, and `inputs()` holds it.
    void inputsEdited();
    /// A sweep for the design and inputs now is on show.
    void sweepShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildInputs();
    /// Asks for a file and shows its profile in `table` (titled `title`); false, after saying
    /// which line it could not read, where it leaves the table as it was.
    bool ImportProfile(ProfileTable* table, const QString& title);
    QWidget* BuildResults();
    /// Reads every box and table; on a value that is no number, says so and keeps the inputs.
    void InputsEdited();
    void FillInputs();
    void Analyse();
    /// R = the oscillator's frequency / Fref beside the reference's frequency.
    void ShowReferenceDivider();
    /// Says why there is nothing to show (in red where the inputs are at fault) and clears the
    /// figures and charts.
    void ShowNothing(const QString& message, bool fault);
    void ShowFigures();
    void ShowSpurs();
    void ShowCharts();
    void StartSweep();
    void SweepDone(analysis::BandwidthSweep sweep);
    void ShowSweep();

    analysis::NoiseInputs m_inputs;
    QString m_readProblem; ///< a box or row the page could not read; the inputs keep their last
    std::optional<CalculatedDesign> m_design;
    std::optional<analysis::DesignAnalysis> m_analysis;
    std::optional<analysis::NoiseLoop> m_loop;
    std::optional<analysis::NoiseAnalysis> m_noise;
    std::optional<analysis::BandwidthSweep> m_sweep;
    bool m_filling = false;    ///< the boxes are being filled, not edited
    bool m_chartStale = false; ///< the phase-noise chart is not drawn for the analysis now
    bool m_sweepStale = false; ///< the sweep on show is not for the design and inputs now
    bool m_sweepAgain = false; ///< a sweep under way is stale: start another when it ends

    ProfileTable* m_reference = nullptr;
    ProfileTable* m_vco = nullptr;
    QLineEdit* m_referenceHz = nullptr;
    QLabel* m_referenceDivider = nullptr;
    QLineEdit* m_fom = nullptr;
    QLineEdit* m_fomFlicker = nullptr;
    QLineEdit* m_temperature = nullptr;
    QLineEdit* m_leakage = nullptr;
    QLineEdit* m_mismatch = nullptr;
    QLineEdit* m_resetPulse = nullptr;
    QLineEdit* m_bandLow = nullptr;
    QLineEdit* m_bandHigh = nullptr;
    QLabel* m_status = nullptr;
    QTableWidget* m_figures = nullptr;
    QTableWidget* m_spurs = nullptr;
    LoopChartView* m_phaseNoise = nullptr;
    LoopChartView* m_jitterSweep = nullptr;
    QLabel* m_optimum = nullptr;

    BackgroundRun m_background;
};

} // namespace marrowick
