// The Analysis window's "Design checks" page: the fitted loop's checks with their values and
// thresholds, and the least phase margin a board must keep, which the window's analysis and the
// tolerance run check against.
#pragma once

#include "analysis/design_checks.h"

#include <QWidget>

#include <cstddef>
#include <vector>

class QDoubleSpinBox;
class QLabel;
class QTableWidget;

namespace marrowick {

class ChecksPage : public QWidget {
    Q_OBJECT

public:
    explicit ChecksPage(QWidget* parent = nullptr);

    /// Empties the table: there is no complete design.
    void ShowNothing();
    void Show(const std::vector<analysis::DesignCheck>& checks);
    /// The page's tab title with `checks` on show: "Design checks (2)".
    static QString Title(std::size_t checks);

    /// Shows `degrees` in the threshold's box, which tells `marginThresholdChanged` where it
    /// changes the box's value, as the user's edit does.
    void SetMarginThreshold(double degrees);

signals:
    void marginThresholdChanged(double degrees);

private:
    QDoubleSpinBox* m_marginThreshold = nullptr;
    QTableWidget* m_checks = nullptr;
    QLabel* m_checksNote = nullptr;
};

} // namespace marrowick
