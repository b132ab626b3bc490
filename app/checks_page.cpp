/*
 * Builds a page with a box for the least phase margin above a table of checks, and refills the
 * table from each list handed to it. Show and ShowNothing replace the rows and the note together,
 * so the two agree. The box works apart from the table: a change to its value only goes out as a
 * signal, and the rows stay as they are until Show is called again.
 */
#include "app/checks_page.h"

#include "analysis/analysis_inputs.h"
#include "app/page_helpers.h"
#include "document/analysis_settings.h"
#include "document/quantity_text.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace marrowick {

ChecksPage::ChecksPage(QWidget* parent)
    : QWidget(parent) {
    m_marginThreshold = new QDoubleSpinBox(this);
    m_marginThreshold->setObjectName(QStringLiteral("marginThreshold"));
    m_marginThreshold->setRange(0, 90);
    m_marginThreshold->setDecimals(1);
    m_marginThreshold->setSuffix(QStringLiteral("\u00b0"));
    // Set before the signal is connected below, so building the page announces no change.
    m_marginThreshold->setValue(analysis::AnalysisInputs{}.marginThresholdDeg);
    connect(m_marginThreshold, &QDoubleSpinBox::valueChanged, this,
            &ChecksPage::marginThresholdChanged);

    // Not a figure table: its messages wrap, and the table takes the page's height.
    m_checks = new QTableWidget(0, 3, this);
    m_checks->setObjectName(QStringLiteral("checksTable"));
    m_checks->setHorizontalHeaderLabels({tr("Check"), tr("Value"), tr("Threshold")});
    m_checks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_checks->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_checks->setWordWrap(true);
    m_checksNote = new QLabel(this);
    m_checksNote->setObjectName(QStringLiteral("checksNote"));

    auto* threshold = new QFormLayout;
    threshold->addRow(document::WindowLabel(document::InputGroup::Entry,
                                            document::settings_keys::kMarginThreshold),
                      m_marginThreshold);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(threshold);
    layout->addWidget(m_checksNote);
    layout->addWidget(m_checks, 1);
}

void ChecksPage::ShowNothing() {
    m_checks->setRowCount(0);
    m_checksNote->setText(tr("No complete design yet."));
}

void ChecksPage::Show(const std::vector<analysis::DesignCheck>& checks) {
    // The rows must exist before they are filled: a table ignores an item set beyond its row
    // count.
    m_checks->setRowCount(int(checks.size()));
    for (int r = 0; r < int(checks.size()); ++r) {
        const analysis::DesignCheck& check = checks[std::size_t(r)];
        auto* message = new QTableWidgetItem(QString::fromStdString(check.message));
        message->setToolTip(QString::fromStdString(check.code));
        m_checks->setItem(r, 0, message);
        SetFigureCell(m_checks, r, 1, NumberText(check.value));
        SetFigureCell(m_checks, r, 2, NumberText(check.threshold));
    }
    // Row heights are worked out last, once the wrapping messages are in.
    m_checks->resizeRowsToContents();
    m_checksNote->setText(checks.empty()
                              ? tr("The fitted loop passes every check.")
                              : tr("%n check(s) on the fitted loop:", nullptr, int(checks.size())));
}

QString ChecksPage::Title(std::size_t checks) {
    return checks == 0 ? tr("Design checks") : tr("Design checks (%1)").arg(checks);
}

void ChecksPage::SetMarginThreshold(double degrees) {
    // The box keeps to its range and to one decimal: 120 becomes 90, and 45.26 becomes 45.3.
    m_marginThreshold->setValue(degrees);
}

} // namespace marrowick
