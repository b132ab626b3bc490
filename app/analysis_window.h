// The "Loop Analysis" window beside the main one: what the parts the design formulas give, and
// the parts actually fitted, really do. It follows every Calculate of the main window, and shows
// only what analysis/ returns.
#pragma once

#include "analysis/analysis_inputs.h"
#include "analysis/design_analysis.h"
#include "app/calculated_design.h"
#include "charts/chart_data.h"

#include <QWidget>

#include <cstdint>
#include <optional>

class QLabel;
class QTabWidget;
class QUndoStack;

namespace marrowick {

class ChecksPage;
class LockPage;
class LoopChartView;
class MarginPage;
class NoisePage;
class PartsPage;
class TolerancePage;

class AnalysisWindow : public QWidget {
    Q_OBJECT

public:
    explicit AnalysisWindow(QWidget* parent = nullptr);

    /// The main window's last complete design, or none: analysed at once while the window is
    /// shown, else when it is shown next. A new design puts the series values back in the fitted
    /// column.
    void Follow(const std::optional<CalculatedDesign>& design);

    const std::optional<analysis::DesignAnalysis>& analysis() const { return m_analysis; }
    const analysis::AnalysisInputs& inputs() const { return m_inputs; }
    LoopChartView* chartView(charts::ChartKind kind) const;
    /// Brings the chart of `kind` on view, drawn for the analysis now (the jitter sweep once
    /// the noise page's sweep is shown, the lock simulation once its run ends).
    LoopChartView* DrawnChartView(charts::ChartKind kind);
    PartsPage* partsPage() const { return m_parts; }
    ChecksPage* checksPage() const { return m_checks; }
    LockPage* lockPage() const { return m_lock; }
    TolerancePage* tolerancePage() const { return m_tolerances; }
    NoisePage* noisePage() const { return m_noise; }
    MarginPage* marginPage() const { return m_margin; }
    /// The noise page's inputs (kept as `inputs().noise`), shown and analysed at once.
    void SetNoiseInputs(const analysis::NoiseInputs& noise);
    /// The lock page's options (kept as `inputs().simulation`), shown and simulated once the
    /// page is on view.
    void SetSimulationOptions(const analysis::SimulationOptions& options);

    /// Every input as the window holds it now, the tolerance page's included: what a design
    /// file keeps.
    analysis::AnalysisInputs CurrentInputs() const;
    /// Shows and takes every input (a design file's), and analyses the design with them; the
    /// edits before them can no longer be undone.
    void SetInputs(const analysis::AnalysisInputs& inputs);
    /// The edits of the inputs, to undo and redo.
    QUndoStack* undoStack() const { return m_undoStack; }
    /// Counts the changes to the inputs, edits and settings alike: the inputs are the same
    /// while it is, so what was worked out from them need not be worked out again.
    std::uint64_t inputsGeneration() const { return m_inputsGeneration; }
    /// The title: "Loop Analysis", after the design file's name and, with unsaved changes, its
    /// mark where there is a file.
    void SetDesignTitle(const QString& fileName, bool modified);

signals:
    /// The user changed an input on one of the pages.
    void inputsEdited();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    /// On the main window's screen, wholly inside it, or where it was left last time while
    /// that place is still on a screen.
    void Place();
    void Analyse();
    void ShowNoDesign();
    /// The chart on view, if one is: the others are drawn when they come on view.
    void ShowChartOnView();
    void FittedEdited(const QString& part, double value);
    void SeriesChosen();
    void ResetFitted();
    void BandGainEdited();
    void MarginThresholdChanged(double degrees);
    void ShowInputs(const analysis::AnalysisInputs& inputs);
    /// An edit of the inputs since the last, kept to be undone.
    void RecordEdit();
    /// Undoes or redoes the change from `from` to `to`, leaving any other input as it is now.
    void ChangeInputs(const analysis::AnalysisInputs& from, const analysis::AnalysisInputs& to);

    analysis::AnalysisInputs m_inputs;
    std::uint64_t m_inputsGeneration = 0;
    std::optional<CalculatedDesign> m_design;
    std::optional<analysis::DesignAnalysis> m_analysis;
    bool m_stale = false;         ///< a design came while the window was hidden
    bool m_placed = false;        ///< given its place on the first show
    bool m_settingInputs = false; ///< the inputs are being set, not edited
    /// The inputs as last edited, set or undone: what the next edit changes.
    analysis::AnalysisInputs m_recorded;
    bool m_changingInputs = false; ///< an undo or redo is being shown, not an edit
    QUndoStack* m_undoStack = nullptr;
    /// The open and the closed loop's charts, by ChartKind: not drawn for this analysis.
    bool m_chartsStale[2] = {true, true};

    QLabel* m_status = nullptr;
    QTabWidget* m_tabs = nullptr;
    PartsPage* m_parts = nullptr;
    ChecksPage* m_checks = nullptr;
    LoopChartView* m_openLoop = nullptr;
    LoopChartView* m_closedLoop = nullptr;
    LockPage* m_lock = nullptr;
    TolerancePage* m_tolerances = nullptr;
    NoisePage* m_noise = nullptr;
    MarginPage* m_margin = nullptr;
};

} // namespace marrowick
