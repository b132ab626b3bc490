// The Analysis window's "Parts and figures" page: the designed parts, the same in the chosen
// series and the fitted column the engineer types the parts on the board into; the main window's
// own figures beside those of the exact and the fitted network, the sampled loop of the
// phase-frequency detector, and the fitted loop at both ends of the VCO's range. The page shows
// what the window's analysis holds and tells the window what the engineer changes; the window
// keeps the inputs and analyses them.
#pragma once

#include "analysis/design_analysis.h"
#include "design/standard_values.h"

#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace marrowick {

class PartsPage : public QWidget {
    Q_OBJECT

public:
    explicit PartsPage(QWidget* parent = nullptr);

    /// Empties the tables and notes: there is no complete design.
    void ShowNothing();
    /// Shows `analysis`: its parts, figures, sampled loop and band ends.
    void Show(const analysis::DesignAnalysis& analysis);

    /// The series chosen in the list; empty for the exact values.
    std::optional<ESeries> series() const;
    /// Chooses `series` in the list, which tells `seriesChosen` as the user's choice does.
    void SetSeries(const std::optional<ESeries>& series);
    /// Kvco as typed for each end of the band; empty where the box is empty or holds no value.
    std::optional<double> vcoGainAtStart() const;
    std::optional<double> vcoGainAtStop() const;
    /// Shows the gains in their boxes (empty: the main window's), telling no one.
    void SetVcoGains(const std::optional<double>& atStart, const std::optional<double>& atStop);

signals:
    void seriesChosen();
    /// The engineer typed a value for the part `name` into the fitted column.
    void fittedEdited(const QString& name, double value);
    /// "Fitted = series" was pressed.
    void resetRequested();
    /// The engineer left one of the Kvco boxes.
    void vcoGainsEdited();

private:
    void ShowParts();
    void ShowFigures(const analysis::DesignAnalysis& analysis);
    void ShowSampled(const analysis::DesignAnalysis& analysis);
    void ShowBandEnds(const analysis::DesignAnalysis& analysis);
    /// Takes a value typed into the fitted column; text that is no value is put back.
    void FittedEdited(QTableWidgetItem* item);

    std::vector<analysis::PartRow> m_rows; ///< the parts on show
    bool m_showing = false;                ///< the table is being filled, not edited

    QComboBox* m_series = nullptr;
    QTableWidget* m_parts = nullptr;
    QPushButton* m_reset = nullptr;
    QLabel* m_partsNote = nullptr;
    QTableWidget* m_figures = nullptr;
    QTableWidget* m_sampled = nullptr;
    QLabel* m_sampledNote = nullptr;
    QLineEdit* m_vcoGainAtStart = nullptr;
    QLineEdit* m_vcoGainAtStop = nullptr;
    QTableWidget* m_bandEnds = nullptr;
};

} // namespace marrowick
