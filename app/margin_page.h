// The Analysis window's "Design by margin" page: the filter designed the other way round, from
// the crossover frequency and the phase margin wanted there, with the main window's loop gains;
// its parts in the window's series, its figures beside those of the main window's own design,
// and a button that fits its parts on the board so that every other page analyses them.
#pragma once

#include "analysis/analysis_inputs.h"
#include "analysis/built_loop.h"
#include "analysis/design_analysis.h"
#include "analysis/margin_design.h"
#include "app/calculated_design.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace marrowick {

class MarginPage : public QWidget {
    Q_OBJECT

public:
    explicit MarginPage(QWidget* parent = nullptr);

    /// The design and its analysis, with the window's inputs (the series and the noise inputs
    /// are taken from them); designed and shown at once.
    void SetDesign(const std::optional<CalculatedDesign>& design,
                   const std::optional<analysis::DesignAnalysis>& analysis,
                   const analysis::AnalysisInputs& inputs);

    /// The page's inputs as a design file keeps them: empty until the user edits one, and while
    /// empty the page follows each design (its crossover and its order).
    const std::optional<analysis::MarginInputs>& kept() const { return m_kept; }
    /// Shows `margin`, or the design's defaults where it is empty; tells no one.
    void SetInputs(const std::optional<analysis::MarginInputs>& margin);
    /// The Noise page's inputs, for the jitter and phase error of both filters.
    void SetNoiseInputs(const analysis::NoiseInputs& noise);

    /// What the page designs for now.
    const analysis::MarginInputs& inputs() const { return m_inputs; }
    /// The filter on show; empty without a design or where the core refuses the inputs.
    const std::optional<analysis::MarginDesign>& design() const { return m_margin; }

signals:
    /// The user changed an input, and `kept()` holds it.
    void inputsEdited();
    /// The user asked for `parts` on the board in place of the design's.
    void fitRequested(const marrowick::FilterParts& parts);

private:
    void BuildInputs(QWidget* box);
    /// The inputs a design gives the page until the user edits them.
    analysis::MarginInputs Defaults() const;
    void FillInputs();
    void EnableRatios();
    void AttenuationAsked(bool asked);
    void LockedPartsEdited();
    void InputsEdited();
    void Design();
    void ShowNothing(const QString& message, bool fault);
    void ShowParts();
    void ShowFigures();
    void ShowFitNote();
    void ShowChecks();

    std::optional<CalculatedDesign> m_design;
    std::optional<analysis::DesignAnalysis> m_analysis;
    std::optional<ESeries> m_series;
    analysis::NoiseInputs m_noise;
    double m_marginThresholdDeg = 30;

    std::optional<analysis::MarginInputs> m_kept;
    analysis::MarginInputs m_inputs;
    std::optional<analysis::MarginDesign> m_margin;
    /// The filter's parts as they would be fitted: in the window's series where one is chosen.
    std::optional<FilterParts> m_fitParts;
    std::optional<analysis::LoopFigures> m_marginFigures; ///< of the exact parts
    bool m_filling = false; ///< the boxes are being filled, not edited

    QLabel* m_status = nullptr;
    QDoubleSpinBox* m_crossover = nullptr;
    QDoubleSpinBox* m_phaseMargin = nullptr;
    QDoubleSpinBox* m_gamma = nullptr;
    QDoubleSpinBox* m_t31 = nullptr;
    QDoubleSpinBox* m_t43 = nullptr;
    QComboBox* m_order = nullptr;
    QCheckBox* m_attenuationAsked = nullptr;
    QDoubleSpinBox* m_attenuation = nullptr;
    QLineEdit* m_lockedParts = nullptr;
    QPushButton* m_useAsFitted = nullptr;
    QLabel* m_fitNote = nullptr;
    QTableWidget* m_parts = nullptr;
    QLabel* m_seriesNote = nullptr;
    QTableWidget* m_figures = nullptr;
    QLabel* m_checks = nullptr; ///< the design checks' findings for the series parts
};

} // namespace marrowick
