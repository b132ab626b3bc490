// The window's side of the Design menu: the design as the window holds it, handed to the
// document and taken back from it. The document keeps the file, the recent files and the
// exports.
#include "app/analysis_window.h"
#include "app/form1.h"
#include "app/list_text.h"
#include "app/plot_pane.h"
#include "design/box_catalogue.h"
#include "design/calculate.h"
#include "design/default_inputs.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace marrowick {

void Form1::BuildDesignDocument() {
    m_document = new DesignDocument(*this, this);
    m_document->BuildMenu(menuBar());
    // Any edit may make the design differ from its file.
    for (const InputBox& box : kInputBoxes)
        if (!box.option.empty())
            connect(Box(box.name), &QLineEdit::textChanged, this, &Form1::DesignEdited);
    for (QComboBox* list : {m_filterOrder, m_detectorType})
        connect(list, &QComboBox::currentTextChanged, this, &Form1::DesignEdited);
    for (QPushButton* button : {m_bandwidthMode, m_lockTimeMode, m_agree, m_calculate})
        connect(button, &QPushButton::clicked, this, &Form1::DesignEdited);
}

void Form1::DesignEdited() {
    m_document->DesignEdited();
}

document::DesignInput Form1::WindowDesignInput() const {
    document::DesignInput input;
    input.name = m_designName;
    input.request = BoxRequest();
    input.timeScale = m_timeScale->text().toStdString();
    // The window simulates the phase-frequency detector's jump on its Lock page; the tool does
    // so for the typed design's file too, and for an opened file as that file says.
    input.simulate = m_fileSimulates.value_or(DetectorKindOf(input.request.detectorType) ==
                                              DetectorKind::PhaseFrequency);
    return input;
}

document::DesignInput Form1::CurrentDesignInput() const {
    document::DesignInput input = WindowDesignInput();
    if (m_analysisWindow)
        input.analysis = m_analysisWindow->CurrentInputs();
    return input;
}

std::optional<document::DesignInput> Form1::CalculatedDesignInput() const {
    if (!m_calculated)
        return std::nullopt;
    document::DesignInput input;
    input.name = m_designName;
    input.request = m_calculatedRequest;
    input.timeScale = m_timeScale->text().toStdString();
    if (m_analysisWindow)
        input.analysis = m_analysisWindow->CurrentInputs();
    input.simulate = m_fileSimulates.value_or(m_calculated->phaseFrequencyDetector);
    return input;
}

void Form1::ApplyDesign(const document::DesignInput& design) {
    // The window has no box for these: they are kept as the file gives them.
    m_designName = design.name;
    m_fileSimulates = design.simulate;
    for (const InputBox& box : kInputBoxes)
        if (!box.option.empty())
            Box(box.name)->setText(QString::fromStdString(document::InputText(design, box)));
    SetListText(m_filterOrder, QString::fromStdString(design.request.filterOrder));
    SetListText(m_detectorType, QString::fromStdString(design.request.detectorType));
    ChooseDesignMode(design.request.mode);
    CalculateClicked();
    // After Calculate, which puts the series values back in the fitted column.
    EnsureAnalysisWindow()->SetInputs(design.analysis);
}

void Form1::RestartDesign(const analysis::AnalysisInputs& startingInputs) {
    m_designName.clear();
    m_fileSimulates.reset();
    const CalculateRequest defaults = DefaultInputs();
    SetListText(m_filterOrder, QString::fromStdString(defaults.filterOrder));
    SetListText(m_detectorType, QString::fromStdString(defaults.detectorType));
    for (const InputBox& box : kInputBoxes)
        Box(box.name)->setText(QString::fromUtf8(box.defaultText.data(),
                                                 static_cast<qsizetype>(box.defaultText.size())));
    // The mode stays as chosen: the results then are the starting values' own.
    CalculateClicked();
    if (m_analysisWindow)
        m_analysisWindow->SetInputs(startingInputs);
}

bool Form1::agreed() const {
    // "Agree" enables the mode buttons, and nothing disables them again.
    return m_bandwidthMode->isEnabled();
}

std::optional<PlotKind> Form1::PaneOnView() const {
    const std::pair<PlotPane*, PlotKind> panes[] = {{m_closedLoopPane, PlotKind::ClosedLoopPlot},
                                                    {m_settlingPane, PlotKind::SettlingPlot},
                                                    {m_openLoopPane, PlotKind::OpenLoopPlot}};
    for (const auto& [pane, kind] : panes)
        if (!pane->isHidden())
            return kind;
    return std::nullopt;
}

void Form1::closeEvent(QCloseEvent* event) {
    if (m_document->AgreeToDiscardChanges())
        QMainWindow::closeEvent(event);
    else
        event->ignore();
}

} // namespace marrowick
