// The window's states and handlers: loading, the agreement gate, the design mode and applying
// what Calculate decides. The window holds no formula: the core computes, the window shows.
#include "app/form1.h"

#include "app/application_title.h"
#include "app/colours.h"
#include "app/list_text.h"
#include "app/panel.h"
#include "app/plot_pane.h"
#include "design/box_catalogue.h"
#include "design/calculate.h"
#include "design/default_inputs.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace marrowick {

namespace {

// The view carries its own length and need not end in a zero, so the size is passed along with the
// data.
QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

Form1::Form1(QWidget* parent)
    : QMainWindow(parent) {
    // BuildWindow has to come first, because Load uses the widgets and m_document. The click
    // handlers are connected last, so nothing Load does can run one of them.
    BuildWindow();
    Load();

    connect(m_agree, &QPushButton::clicked, this, &Form1::AgreeClicked);
    connect(m_bandwidthMode, &QPushButton::clicked, this, &Form1::BandwidthModeClicked);
    connect(m_lockTimeMode, &QPushButton::clicked, this, &Form1::LockTimeModeClicked);
    connect(m_calculate, &QPushButton::clicked, this, &Form1::CalculateClicked);
    connect(m_closedLoopButton, &QPushButton::clicked, this, &Form1::ClosedLoopClicked);
    connect(m_lockTimeButton, &QPushButton::clicked, this, &Form1::LockTimeClicked);
    connect(m_phaseMarginButton, &QPushButton::clicked, this, &Form1::PhaseMarginClicked);
    connect(m_about, &QAction::triggered, this, &Form1::AboutClicked);
    connect(m_aboutOk, &QPushButton::clicked, this, &Form1::AboutOkClicked);
    connect(m_print, &QAction::triggered, this, &Form1::PrintClicked);
    connect(m_analysis, &QAction::triggered, this, &Form1::AnalysisClicked);
}

void Form1::Load() {
    CentreOnScreen();

    // The buttons open in stages: AgreeClicked enables the two mode buttons, ChooseDesignMode
    // enables Calculate, and ApplyOutcome enables the plot buttons once an outcome allows plots.
    for (QPushButton* button : {m_calculate, m_closedLoopButton, m_lockTimeButton,
                                m_phaseMarginButton, m_bandwidthMode, m_lockTimeMode})
        button->setEnabled(false);

    m_thirdOrderDrawing->hide();
    m_secondOrderDrawing->show();
    // One of the three panes is left shown. PaneOnView asks isHidden, which reports an explicit
    // hide, so it answers ClosedLoopPlot even before the window itself is on screen.
    m_closedLoopPane->show();
    m_openLoopPane->hide();
    m_settlingPane->hide();
    m_aboutPanel->hide();
    m_closedLoopFrame->hide();
    m_lockTimeFrame->hide();
    m_phaseMarginFrame->hide();
    m_lockTimeIndicator->hide();
    m_bandwidthIndicator->hide();
    m_busySquare->hide();
    m_instructions->show();
    m_componentPanel->hide();

    m_agreeFrame->setBackgroundColor(BgrColor(colours::kRed));

    for (QLabel* label : m_closedLoopLabels)
        label->hide();

    const CalculateRequest defaults = DefaultInputs();
    SetListText(m_filterOrder, qText(defaults.filterOrder));
    SetListText(m_detectorType, qText(defaults.detectorType));
    // Every box of the catalogue is set here, including those with an empty option, which
    // ApplyDesign leaves alone.
    for (const InputBox& box : kInputBoxes)
        Box(box.name)->setText(qText(box.defaultText));
    m_document->WindowLoaded();
}

void Form1::CentreOnScreen() {
    // Outer sizes, frame included; on a screen smaller than the window both come out negative
    // and the window overhangs the screen equally on either side. The native window is made
    // first so that the frame is counted where the platform knows it before the window is shown.
    create();
    // geometry() is the whole screen, task bar included. Its origin need not be 0,0 when there are
    // several screens, so move adds it back.
    const QRect screenArea = screen()->geometry();
    const QSize outer = frameGeometry().size();
    // Dividing by 2.0 keeps the half pixel and lround takes it away from zero: a gap of 895 gives
    // 447.5 and so 448, and an overhang of -895 gives -448.
    const auto left = std::lround((screenArea.width() - outer.width()) / 2.0);
    const auto top = std::lround((screenArea.height() - outer.height()) / 2.0);
    move(screenArea.left() + static_cast<int>(left), screenArea.top() + static_cast<int>(top));
}

void Form1::AgreeClicked() {
    if (!m_agree->isEnabled())
        return;
    // agreed() reads this button's enabled state as the record of the agreement, so disabling it
    // later would withdraw the agreement.
    m_bandwidthMode->setEnabled(true);
    m_lockTimeMode->setEnabled(true);
    m_calculate->setEnabled(false);
    m_agreeFrame->show();
    m_agreeFrame->setBackgroundColor(BgrColor(colours::kGreen));
    m_agree->hide();
    m_agreeFrame->hide();
    m_document->Agreed();
}

void Form1::BandwidthModeClicked() {
    if (!m_bandwidthMode->isEnabled())
        return;
    ChooseDesignMode(DesignMode::FromBandwidth);
}

void Form1::LockTimeModeClicked() {
    if (!m_lockTimeMode->isEnabled())
        return;
    ChooseDesignMode(DesignMode::FromLockTime);
}

// ApplyDesign also calls this with a file's mode, past the guards of the two click handlers. Any
// value but FromBandwidth gets the lock-time look, so callers pass one of the two real modes.
void Form1::ChooseDesignMode(DesignMode mode) {
    const bool fromBandwidth = mode == DesignMode::FromBandwidth;
    if (fromBandwidth) {
        ShowAsInput(m_bandwidth);
        SetTextColour(m_bandwidthUnit, colours::kDarkRed);
        ShowAsResult(m_lockTime);
        SetTextColour(m_lockTimeUnit, colours::kBlue);
    } else {
        ShowAsResult(m_bandwidth);
        SetTextColour(m_bandwidthUnit, colours::kBlue);
        ShowAsInput(m_lockTime);
        SetTextColour(m_lockTimeUnit, colours::kDarkRed);
    }
    m_bandwidthIndicator->setVisible(fromBandwidth);
    m_lockTimeIndicator->setVisible(!fromBandwidth);
    // Choosing a mode only swaps which box is the input; it does not calculate by itself.
    m_calculate->setEnabled(true);
    m_designMode = mode;
}

void Form1::CalculateClicked() {
    // ApplyDesign and RestartDesign call this directly. ApplyDesign gets through because
    // ChooseDesignMode has just enabled the button; RestartDesign before any mode is chosen stops
    // here, with the starting values in the boxes and nothing calculated.
    if (!m_calculate->isEnabled())
        return;
    // The request is read once, before ApplyOutcome writes to the boxes, and FollowCalculate keeps
    // this same copy. Reading the boxes again afterwards would pick up results, or "error!" in
    // place of a refused input.
    const CalculateRequest request = BoxRequest();
    const CalculateOutcome outcome = Calculate(request, m_design);
    ApplyOutcome(outcome);
    FollowCalculate(request, outcome);
}

CalculateRequest Form1::BoxRequest() const {
    CalculateRequest request;
    // box.text is a pointer to the request member that takes the box's text; a box where it is
    // null is not part of the request. Texts go in as typed, so judging them is left to Calculate.
    for (const InputBox& box : kInputBoxes)
        if (box.text)
            request.*box.text = Box(box.name)->text().toStdString();
    request.mode = m_designMode;
    request.filterOrder = m_filterOrder->currentText().toStdString();
    request.detectorType = m_detectorType->currentText().toStdString();
    return request;
}

void Form1::ApplyOutcome(const CalculateOutcome& outcome) {
    switch (outcome.drawing) {
    case FilterDrawing::SecondOrder:
        m_secondOrderDrawing->show();
        m_thirdOrderDrawing->hide();
        break;
    case FilterDrawing::ThirdOrder:
        m_secondOrderDrawing->hide();
        m_thirdOrderDrawing->show();
        break;
    case FilterDrawing::Unchanged:
        break;
    }

    // An outcome without this flag leaves the plot buttons as they were; it does not disable them.
    if (outcome.plotsEnabled) {
        for (QPushButton* button : {m_closedLoopButton, m_lockTimeButton, m_phaseMarginButton})
            button->setEnabled(true);
        MarkPlotsStale();
        m_componentPanel->hide();
    }

    // Results are written even when there is also a problem, and before it is reported, so a
    // result cannot overwrite the "error!" put into a box below.
    for (const auto& result : outcome.results) {
        if (QLineEdit* box = Box(result.box))
            box->setText(QString::fromStdString(result.text));
    }

    if (const auto& problem = outcome.problem) {
        const QString message = QString::fromStdString(problem->message);
        // A problem that names no box belongs to no single input, so it gets the message alone and
        // no box is marked.
        if (problem->box.empty())
            ShowExclamation(message);
        else if (QLineEdit* box = Box(problem->box))
            ReportInputError(box, message);
    }
}

void Form1::MarkPlotsStale() {
    for (Panel* frame : {m_closedLoopFrame, m_lockTimeFrame, m_phaseMarginFrame})
        frame->setBackgroundColor(BgrColor(colours::kLightGrey));
}

void Form1::ReportInputError(QLineEdit* box, const QString& message) {
    // Set before the message, since exec returns only when the message is closed. It replaces the
    // user's entry, so the next Calculate reads "error!" unless something else is typed.
    box->setText(QStringLiteral("error!"));
    ShowExclamation(message);
}

void Form1::ShowExclamation(const QString& message) {
    QMessageBox box(QMessageBox::Warning, ApplicationTitle(), message, QMessageBox::Ok, this);
    box.exec();
}

// Finds a box by its object name, so the names in kInputBoxes and in an outcome must match those
// given to the widgets. An unknown name stops a debug build at the assertion; where assertions are
// compiled out, null comes back, which ApplyOutcome tests for.
QLineEdit* Form1::Box(std::string_view name) const {
    auto* box = findChild<QLineEdit*>(qText(name));
    Q_ASSERT_X(box, "Form1::Box", std::string(name).c_str());
    return box;
}

} // namespace marrowick
