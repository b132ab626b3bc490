// The plot buttons: each brings its pane on view, lights its frame and redraws the pane from the
// design as the last Calculate left it, with the filter order the list shows now.
#include "app/colours.h"
#include "app/form1.h"
#include "app/panel.h"
#include "app/plot_pane.h"
#include "design/input_checks.h"
#include "plots/draw_plot.h"
#include "plots/draw_surface.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace marrowick {

void Form1::ShowPlotPane(PlotKind kind) {
    const QColor green = BgrColor(colours::kGreen);
    const auto showFrame = [&](Panel* frame, bool shown) {
        frame->setVisible(shown);
        if (shown)
            frame->setBackgroundColor(green);
    };
    m_closedLoopPane->setVisible(kind == PlotKind::ClosedLoopPlot);
    m_openLoopPane->setVisible(kind == PlotKind::OpenLoopPlot);
    m_settlingPane->setVisible(kind == PlotKind::SettlingPlot);
    showFrame(m_closedLoopFrame, kind == PlotKind::ClosedLoopPlot);
    showFrame(m_lockTimeFrame, kind == PlotKind::SettlingPlot);
    showFrame(m_phaseMarginFrame, kind == PlotKind::OpenLoopPlot);
    if (kind == PlotKind::ClosedLoopPlot)
        for (QLabel* label : m_closedLoopLabels)
            label->show();
    if (kind == PlotKind::SettlingPlot)
        m_busySquare->show();
}

void Form1::ClosedLoopClicked() {
    if (!m_closedLoopButton->isEnabled())
        return;
    ShowPlotPane(PlotKind::ClosedLoopPlot);
    DrawOnPane(PlotKind::ClosedLoopPlot, m_closedLoopPane);
}

void Form1::LockTimeClicked() {
    if (!m_lockTimeButton->isEnabled())
        return;
    if (const auto problem = CheckTimeScale(m_timeScale->text().toStdString(), m_design)) {
        ReportInputError(m_timeScale, QString::fromStdString(problem->message));
        return;
    }
    ShowPlotPane(PlotKind::SettlingPlot);
    // A long time scale takes a while: show the busy square now, not when the handler ends.
    m_busySquare->repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DrawOnPane(PlotKind::SettlingPlot, m_settlingPane, [this] { m_busySquare->hide(); });
    QApplication::restoreOverrideCursor();
}

void Form1::PhaseMarginClicked() {
    if (!m_phaseMarginButton->isEnabled())
        return;
    ShowPlotPane(PlotKind::OpenLoopPlot);
    DrawOnPane(PlotKind::OpenLoopPlot, m_openLoopPane);
}

void Form1::DrawOnPane(PlotKind kind, PlotPane* pane, const std::function<void()>& hideBusySquare) {
    const std::string filterOrder = m_filterOrder->currentText().toStdString();
    DrawPlot(kind, *pane->surface(), m_design, filterOrder, hideBusySquare);
    pane->update();
    // What "Export Plot..." draws the plot on view from, however the design changes after.
    m_document->PlotDrawn(kind, DrawnPlot{m_design, filterOrder, m_timeScale->text()});
}

} // namespace marrowick
