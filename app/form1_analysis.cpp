// The menu command "Analysis": the Analysis window beside the main one, which follows every
// Calculate. While it is not open, Calculate only keeps a copy of its design.
#include "app/analysis_window.h"
#include "app/form1.h"

#include <QAction>
#include <QComboBox>

namespace marrowick {

AnalysisWindow* Form1::EnsureAnalysisWindow() {
    if (!m_analysisWindow) {
        m_analysisWindow = new AnalysisWindow(this);
        m_analysisWindow->Follow(m_calculated);
        m_document->AnalysisWindowMade(m_analysisWindow);
    }
    return m_analysisWindow;
}

void Form1::AnalysisClicked() {
    EnsureAnalysisWindow();
    m_analysisWindow->show();
    m_analysisWindow->raise();
    m_analysisWindow->activateWindow();
}

void Form1::FollowCalculate(const CalculateRequest& request, const CalculateOutcome& outcome) {
    if (outcome.complete) {
        m_calculated = CalculatedDesign{m_design,
                                        outcome.drawing == FilterDrawing::ThirdOrder,
                                        outcome.detector == DetectorKind::PhaseFrequency,
                                        request.filterOrder,
                                        request.detectorType,
                                        request.mode == DesignMode::FromLockTime};
        m_calculatedRequest = request;
    } else {
        m_calculated.reset();
    }
    if (m_analysisWindow)
        m_analysisWindow->Follow(m_calculated);
}

} // namespace marrowick
