#include "app/lock_page.h"

#include "app/loop_chart_view.h"
#include "app/page_helpers.h"
#include "charts/lock_simulation_chart.h"
#include "charts/loop_charts.h"
#include "document/input_catalogue.h"
#include "document/quantity_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace marrowick {

namespace {

using analysis::LockSimulation;
using analysis::SimulationOptions;

/// The figures table's rows and columns.
constexpr int kLockTimeRow = 0, kSlipsRow = 1, kPeriodsRow = 2, kStartVoltageRow = 3;
constexpr int kFigureRows = 4;
constexpr int kSimulatedColumn = 0, kLinearColumn = 1, kFormulaColumn = 2;
constexpr int kFigureColumns = 3;

/// The over-phase table's rows.
constexpr int kWorstRow = 0, kMedianRow = 1, kBestRow = 2, kWorstSlipsRow = 3;

/// The progress bar's steps.
constexpr int kProgressSteps = 1000;
/// The most reference periods a run may be asked for: far beyond any lock, and well inside a
/// size_t.
constexpr double kMostPeriods = 1e15;

/// The least width of an option's box.
constexpr int kBoxWidth = 72;

} // namespace

LockPage::LockPage(QWidget* parent)
    : QWidget(parent) {
    QWidget* controls = BuildControls();
    QWidget* charts = BuildCharts();
    LayInputsBesideResults(this, controls, charts, 3);

    connect(&m_background, &BackgroundRun::progressed, this, [this] {
        if (m_background.running()) {
            m_done = m_background.done();
            ShowProgress();
        }
    });
    connect(&m_sweepBackground, &BackgroundRun::progressed, this, [this] {
        if (m_sweepBackground.running())
            ShowOverPhaseProgress();
    });
    FillOptions();
    SetDesign(std::nullopt, std::nullopt);
}

LockPage::~LockPage() = default;

QWidget* LockPage::BuildControls() {
    auto* page = new QWidget;
    const auto lineBox = [&](const char* name, const QString& tip) {
        QLineEdit* box = NumberBox(name, tip, page);
        connect(box, &QLineEdit::editingFinished, this, &LockPage::OptionsEdited);
        return box;
    };
    // The pump is the Noise page's one description; here it is only shown, and switched off.
    m_pump = new QLabel(page);
    m_pump->setObjectName(QStringLiteral("simPump"));
    m_pump->setWordWrap(true);
    m_pump->setToolTip(tr("The charge pump's leakage, mismatch and reset pulse, as the Noise page "
                          "gives them for the spurs; the simulation runs with the same pump."));
    m_idealPump =
        new QCheckBox(document::WindowLabel(document::InputGroup::Simulation, "ideal_pump"), page);
    m_idealPump->setObjectName(QStringLiteral("simIdealPump"));
    m_idealPump->setToolTip(tr("Simulate the pump without leakage, mismatch or reset delay."));
    connect(m_idealPump, &QCheckBox::toggled, this, &LockPage::OptionsEdited);
    m_startPhase = lineBox("simStartPhase", tr("The divider's phase at the jump, degrees ahead "
                                               "of the reference edge, from 0 up to 360."));
    m_v0 = lineBox("simV0", tr("The control voltage at which the VCO runs at Freq_start, V; "
                               "empty: the middle of the rails, or 0."));
    m_v0->setPlaceholderText(tr("default"));
    m_railLow = lineBox("simRailLow", tr("The lowest voltage the pump's output reaches, V; both "
                                         "rails empty: none."));
    m_railHigh = lineBox("simRailHigh", tr("The highest voltage the pump's output reaches, V; "
                                           "both rails empty: none."));
    m_vcoLow = lineBox("simVcoLow", tr("The VCO's lowest frequency, as 2.3G; both ends empty: "
                                       "unlimited."));
    m_vcoHigh = lineBox("simVcoHigh", tr("The VCO's highest frequency, as 2.6G; both ends empty: "
                                         "unlimited."));
    for (QLineEdit* box : {m_railLow, m_railHigh})
        box->setPlaceholderText(tr("none"));
    for (QLineEdit* box : {m_vcoLow, m_vcoHigh})
        box->setPlaceholderText(tr("unlimited"));
    m_periodLimit = lineBox("simPeriodLimit", tr("The most reference periods a run simulates "
                                                 "before it gives up, as 10M."));

    // The simulation's captions are the catalogue's, which its problems name them by.
    const auto label = [](const char* key, bool highEnd = false) {
        return document::WindowLabel(document::InputGroup::Simulation, key, highEnd);
    };
    QGroupBox* optionsBox = BoxPairsGroup(tr("Charge pump, VCO and run"),
                                          {{label("start_phase_deg"), m_startPhase},
                                           {label("v0_v"), m_v0},
                                           {label("rails_v"), m_railLow},
                                           {label("rails_v", true), m_railHigh},
                                           {label("vco_range_hz"), m_vcoLow},
                                           {label("vco_range_hz", true), m_vcoHigh},
                                           {tr("Period limit"), m_periodLimit}},
                                          kBoxWidth, page);
    // The pump's line across the pairs' columns, so that it reads on one line beside its switch.
    auto* pumpRow = new QHBoxLayout;
    pumpRow->addWidget(m_pump, 1);
    pumpRow->addWidget(m_idealPump);
    auto* optionsGrid = static_cast<QGridLayout*>(optionsBox->layout());
    const int pumpLine = optionsGrid->rowCount();
    optionsGrid->addWidget(new QLabel(tr("Pump"), optionsBox), pumpLine, 0);
    optionsGrid->addLayout(pumpRow, pumpLine, 1, 1, 3);

    m_forward = new QPushButton(tr("Forward jump"), page);
    m_forward->setObjectName(QStringLiteral("simForward"));
    m_forward->setToolTip(tr("Freq_start to Freq_stop, the main window's jump."));
    m_reverse = new QPushButton(tr("Reverse jump"), page);
    m_reverse->setObjectName(QStringLiteral("simReverse"));
    m_reverse->setToolTip(tr("Freq_stop back to Freq_start."));
    auto* direction = new QButtonGroup(page);
    for (QPushButton* button : {m_forward, m_reverse}) {
        button->setCheckable(true);
        direction->addButton(button);
        connect(button, &QPushButton::clicked, this, &LockPage::OptionsEdited);
    }
    m_forward->setChecked(true);

    m_run = new QPushButton(tr("Run"), page);
    m_run->setObjectName(QStringLiteral("simRun"));
    m_run->setToolTip(tr("Simulate again: the page runs by itself after each new design or "
                         "option."));
    m_cancel = new QPushButton(tr("Cancel"), page);
    m_cancel->setObjectName(QStringLiteral("simCancel"));
    m_cancel->setEnabled(false);
    connect(m_run, &QPushButton::clicked, this, &LockPage::Run);
    connect(m_cancel, &QPushButton::clicked, this, &LockPage::Cancel);
    m_progress = new QProgressBar(page);
    m_progress->setObjectName(QStringLiteral("simProgress"));
    m_progress->setRange(0, kProgressSteps);
    m_progress->setValue(0);
    m_progress->setTextVisible(true);
    m_progress->setFormat(QString());

    m_status = NoteLabel("lockSimStatus", page);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_figures = FigureTable("lockSimFigures", kFigureRows,
                            {tr("Simulated"), tr("Linear"), tr("Formula")}, page);
    const QString tips[] = {
        tr("The detector, pump, filter, VCO and divider event by event: locked once every "
           "divider period's counted frequency stays within the allowed error."),
        tr("The fitted filter network's linear response to the jump, as on the \"Parts and "
           "figures\" page."),
        tr("The main window's own lock time.")};
    for (int column = 0; column < kFigureColumns; ++column)
        m_figures->horizontalHeaderItem(column)->setToolTip(tips[column]);
    m_figures->setVerticalHeaderLabels(
        {tr("Lock time"), tr("Cycle slips"), tr("Reference periods"), tr("v0 (at Freq_start)")});
    m_figures->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_figures->setWordWrap(false); // the table is as tall as its rows of one line each
    m_figures->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ClearFigureCells(m_figures);
    FitTableHeight(m_figures);
    auto* figuresBox = new QGroupBox(tr("Lock times and slips (fitted parts)"), page);
    auto* figuresLayout = new QVBoxLayout(figuresBox);
    figuresLayout->addWidget(m_figures);

    auto* jump = new QHBoxLayout;
    jump->addWidget(m_forward);
    jump->addWidget(m_reverse);
    auto* run = new QHBoxLayout;
    run->addWidget(m_run);
    run->addWidget(m_cancel);
    run->addWidget(m_progress, 1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(optionsBox);
    layout->addLayout(jump);
    layout->addLayout(run);
    layout->addWidget(m_status);
    layout->addWidget(figuresBox);
    layout->addWidget(BuildOverPhase(page));
    layout->addStretch();
    return page;
}

QWidget* LockPage::BuildOverPhase(QWidget* page) {
    m_sweep = new QPushButton(tr("Over %1 starting phases").arg(analysis::kSweptStartPhases), page);
    m_sweep->setObjectName(QStringLiteral("simOverPhase"));
    m_sweep->setToolTip(tr("Simulate the jump from %1 evenly spaced starting phases of the "
                           "divider, on every core, the page's other options as they are.")
                            .arg(analysis::kSweptStartPhases));
    m_sweep->setEnabled(false);
    m_sweepCancel = new QPushButton(tr("Cancel"), page);
    m_sweepCancel->setObjectName(QStringLiteral("simOverPhaseCancel"));
    m_sweepCancel->setEnabled(false);
    connect(m_sweep, &QPushButton::clicked, this, &LockPage::RunOverPhase);
    connect(m_sweepCancel, &QPushButton::clicked, this, &LockPage::CancelOverPhase);
    m_sweepProgress = new QProgressBar(page);
    m_sweepProgress->setObjectName(QStringLiteral("simOverPhaseProgress"));
    m_sweepProgress->setRange(0, int(analysis::kSweptStartPhases));
    m_sweepProgress->setValue(0);
    m_sweepProgress->setTextVisible(true);
    m_sweepProgress->setFormat(QString());

    m_sweepFigures = FigureTable("lockOverPhaseFigures",
                                 {tr("Worst lock time"), tr("Median lock time"),
                                  tr("Best lock time"), tr("Worst cycle slips")},
                                 {tr("Simulated")}, page);
    m_sweepFigures->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_sweepFigures->setWordWrap(false);
    m_sweepFigures->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ClearFigureCells(m_sweepFigures);
    FitTableHeight(m_sweepFigures);

    auto* box = new QGroupBox(tr("Over the starting phase"), page);
    auto* run = new QHBoxLayout;
    run->addWidget(m_sweep);
    run->addWidget(m_sweepCancel);
    run->addWidget(m_sweepProgress, 1);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(run);
    layout->addWidget(m_sweepFigures);
    return box;
}

QWidget* LockPage::BuildCharts() {
    auto* charts = new QWidget;
    // One chart at a time, at full height: the simulation's also carries the fitted network's
    // linear response and the formula, so the linear chart is the one to compare the exact
    // parts with the fitted.
    m_showSimulated = new QPushButton(tr("Simulated jump"), charts);
    m_showSimulated->setObjectName(QStringLiteral("lockShowSimulation"));
    m_showLinear = new QPushButton(tr("Linear response, exact and fitted parts"), charts);
    m_showLinear->setObjectName(QStringLiteral("lockShowLinear"));
    m_showPhaseError = new QPushButton(tr("Phase error at the reference edges"), charts);
    m_showPhaseError->setObjectName(QStringLiteral("lockShowPhaseError"));
    auto* choice = new QButtonGroup(charts);
    for (QPushButton* button : {m_showSimulated, m_showLinear, m_showPhaseError}) {
        button->setCheckable(true);
        choice->addButton(button);
    }
    m_showSimulated->setChecked(true);

    m_charts = new QStackedWidget(charts);
    m_simulated = new LoopChartView(m_charts);
    m_simulated->setObjectName(QStringLiteral("chartLockSim"));
    m_linear = new LoopChartView(m_charts);
    m_linear->setObjectName(QStringLiteral("chartLock"));
    m_phaseError = new LoopChartView(m_charts);
    m_phaseError->setObjectName(QStringLiteral("chartLockPhase"));
    m_charts->addWidget(m_simulated);
    m_charts->addWidget(m_linear);
    m_charts->addWidget(m_phaseError);
    connect(m_showSimulated, &QPushButton::toggled, this, [this](bool on) {
        if (on)
            ShowSimulation();
    });
    connect(m_showLinear, &QPushButton::toggled, this, [this](bool on) {
        if (on)
            ShowLinear();
    });
    connect(m_showPhaseError, &QPushButton::toggled, this, [this](bool on) {
        if (on)
            ShowPhaseError();
    });

    auto* switches = new QHBoxLayout;
    switches->setSpacing(0);
    switches->addWidget(m_showSimulated);
    switches->addWidget(m_showLinear);
    switches->addWidget(m_showPhaseError);
    switches->addStretch();
    auto* layout = new QVBoxLayout(charts);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(switches);
    layout->addWidget(m_charts, 1);
    return charts;
}

void LockPage::SetDesign(const std::optional<CalculatedDesign>& design,
                         const std::optional<analysis::DesignAnalysis>& analysis,
                         const analysis::AnalysisInputs& inputs) {
    StopWorker();
    m_design = design;
    m_analysis = analysis;
    m_loop.reset();
    if (m_design && m_analysis && m_design->phaseFrequencyDetector)
        m_loop = analysis::SimulationLoopOf(m_design->design, m_analysis->fitted,
                                            inputs.vcoGainAtStart, inputs.vcoGainAtStop);
    m_linearStale = true;
    // Without a design the chart says so at once; else it is drawn once on view.
    if (!m_analysis || (isVisible() && m_charts->currentWidget() == m_linear))
        DrawLinear();
    // A rejection may have been the old loop's (a start outside the rails): the boxes are read
    // again for this one.
    if (!m_readProblem.isEmpty())
        OptionsEdited();
    else
        Refresh();
}

void LockPage::SetOptions(const SimulationOptions& options) {
    m_options = options;
    m_readProblem.clear();
    FillOptions();
    Refresh();
}

void LockPage::FillOptions() {
    m_filling = true;
    const SimulationOptions& o = m_options;
    m_pump->setText(tr("%1 nA, %2 %, %3 ns (Noise page)")
                        .arg(TypedNumberText(o.leakageNa), TypedNumberText(o.mismatchPercent),
                             TypedNumberText(o.resetDelayNs)));
    m_pump->setEnabled(!o.idealPump);
    m_idealPump->setChecked(o.idealPump);
    m_startPhase->setText(TypedNumberText(o.startPhaseDeg));
    m_v0->setText(o.v0V ? TypedNumberText(*o.v0V) : QString());
    m_railLow->setText(o.railsV ? TypedNumberText(o.railsV->first) : QString());
    m_railHigh->setText(o.railsV ? TypedNumberText(o.railsV->second) : QString());
    m_vcoLow->setText(o.vcoRangeHz ? TypedQuantityText(o.vcoRangeHz->first) : QString());
    m_vcoHigh->setText(o.vcoRangeHz ? TypedQuantityText(o.vcoRangeHz->second) : QString());
    m_periodLimit->setText(QString::number(qulonglong(o.periodLimit)));
    (o.reverse ? m_reverse : m_forward)->setChecked(true);
    m_filling = false;
}

void LockPage::OptionsEdited() {
    if (m_filling)
        return;
    SimulationOptions read = m_options;
    QString problem;
    // A box's number, none where it is empty; on text that is no number, `problem` says so.
    const auto number = [&](QLineEdit* box, const QString& what,
                            const char* unit) -> std::optional<double> {
        const QString text = box->text().trimmed();
        if (!problem.isEmpty() || text.isEmpty())
            return std::nullopt;
        if (const auto value = ReadTypedQuantity(text, QString::fromLatin1(unit)))
            return value;
        problem = tr("%1 \"%2\" is not a number.").arg(what, text);
        return std::nullopt;
    };
    const auto needed = [&](QLineEdit* box, const QString& what, const char* unit) {
        const auto value = number(box, what, unit);
        if (!value && problem.isEmpty())
            problem = tr("%1 needs a number.").arg(what);
        return value.value_or(0);
    };
    read.idealPump = m_idealPump->isChecked();
    read.startPhaseDeg = needed(m_startPhase, tr("The starting phase"), "deg");
    const auto v0 = number(m_v0, tr("v0"), "V");
    const auto railLow = number(m_railLow, tr("The low rail"), "V");
    const auto railHigh = number(m_railHigh, tr("The high rail"), "V");
    const auto vcoLow = number(m_vcoLow, tr("The VCO's lowest frequency"), "Hz");
    const auto vcoHigh = number(m_vcoHigh, tr("The VCO's highest frequency"), "Hz");
    const double periods = needed(m_periodLimit, tr("The period limit"), "");

    if (!problem.isEmpty()) {
    } else if (railLow.has_value() != railHigh.has_value()) {
        problem = tr("Give both rails, or leave both empty for none.");
    } else if (vcoLow.has_value() != vcoHigh.has_value()) {
        problem = tr("Give both ends of the VCO's range, or leave both empty for no limit.");
    } else if (!(periods >= 1 && periods <= kMostPeriods && periods == std::floor(periods))) {
        problem = tr("The period limit must be a whole number of reference periods, at least 1.");
    }
    if (problem.isEmpty()) {
        read.v0V = v0;
        read.railsV = railLow ? std::optional(std::pair(*railLow, *railHigh)) : std::nullopt;
        read.vcoRangeHz = vcoLow ? std::optional(std::pair(*vcoLow, *vcoHigh)) : std::nullopt;
        read.periodLimit = std::size_t(periods);
        read.reverse = m_reverse->isChecked();
        // What the simulation itself cannot take (rails the wrong way round, a start outside
        // them), for the loop now; without one, Refresh asks once there is.
        if (m_loop)
            if (const auto rejected = analysis::SimulationProblem(*m_loop, read))
                problem = QString::fromStdString(*rejected);
    }
    if (!problem.isEmpty()) {
        m_readProblem = problem;
        Refresh();
        return;
    }
    // Leaving a box unchanged is no edit; putting a rejected one right is.
    if (read == m_options && m_readProblem.isEmpty())
        return;
    m_readProblem.clear();
    m_options = read;
    emit optionsEdited();
    Refresh();
}

void LockPage::Refresh() {
    StopWorker();
    DropOverPhase();
    m_simulation.reset();
    m_runStale = false;
    ShowKnownFigures();
    if (!m_design || !m_analysis) {
        ShowNothing(tr("No complete design yet: the simulation follows the main window once a "
                       "Calculate there gives a filter."),
                    false);
        return;
    }
    if (!m_loop) {
        ShowNothing(tr("Does not apply to the %1 detector: the simulation is of the "
                       "phase-frequency detector and its charge pump.")
                        .arg(QString::fromStdString(m_design->detectorType).simplified()),
                    false);
        return;
    }
    if (!m_readProblem.isEmpty()) {
        ShowNothing(m_readProblem, true);
        return;
    }
    if (const auto rejected = analysis::SimulationProblem(*m_loop, m_options)) {
        ShowNothing(QString::fromStdString(*rejected), true);
        return;
    }
    ShowNothing(tr("The jump %1 is simulated once the page is on view.").arg(JumpText()), false);
    m_runStale = true;
    if (isVisible())
        Run();
}

void LockPage::ShowNothing(const QString& message, bool fault) {
    ShowStatus(m_status, message, fault);
    ClearFigureColumn(m_figures, kSimulatedColumn);
    m_simulated->ShowEmpty(tr("Simulated jump"));
    m_phaseError->ShowEmpty(tr("Phase error at the reference edges"));
    m_progress->setValue(0);
    m_progress->setFormat(QString());
    m_run->setEnabled(m_loop.has_value() && !fault && !running());
    m_sweep->setEnabled(m_loop.has_value() && !fault && !sweeping());
}

void LockPage::ShowKnownFigures() {
    for (const int column : {kLinearColumn, kFormulaColumn})
        ClearFigureColumn(m_figures, column);
    if (!m_analysis)
        return;
    const analysis::LoopFigures& fitted = m_analysis->report.fitted;
    SetFigureCell(m_figures, kLockTimeRow, kLinearColumn, LockTimeText(fitted));
    SetFigureCell(m_figures, kLockTimeRow, kFormulaColumn,
                  QuantityText(m_analysis->formula.lockTimeS, QStringLiteral("s")));
}

QString LockPage::JumpText() const {
    const double from = m_options.reverse ? m_loop->stopHz : m_loop->startHz;
    const double to = m_options.reverse ? m_loop->startHz : m_loop->stopHz;
    return tr("from %1 to %2").arg(HertzText(from, 6), HertzText(to, 6));
}

void LockPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    LayOutNow(this);
    if (m_charts->currentWidget() == m_linear)
        DrawLinear();
    if (m_runStale)
        Run();
}

LoopChartView* LockPage::ShowLinear() {
    m_showLinear->setChecked(true);
    m_charts->setCurrentWidget(m_linear);
    DrawLinear();
    return m_linear;
}

LoopChartView* LockPage::ShowSimulation() {
    m_showSimulated->setChecked(true);
    m_charts->setCurrentWidget(m_simulated);
    if (m_runStale && isVisible())
        Run();
    return m_simulated;
}

LoopChartView* LockPage::ShowPhaseError() {
    m_showPhaseError->setChecked(true);
    m_charts->setCurrentWidget(m_phaseError);
    if (m_runStale && isVisible())
        Run();
    return m_phaseError;
}

void LockPage::DrawLinear() {
    if (!m_linearStale)
        return;
    m_linearStale = false;
    if (!m_design || !m_analysis) {
        m_linear->ShowEmpty(tr("No complete design yet"));
        return;
    }
    m_linear->SetChart(charts::LoopChart(charts::ChartKind::Lock, m_design->design,
                                         m_design->filterOrder, *m_analysis));
}

void LockPage::Run() {
    if (!m_loop || !m_readProblem.isEmpty() || analysis::SimulationProblem(*m_loop, m_options))
        return;
    StopWorker();
    m_runStale = false;
    m_simulation.reset();
    m_done = 0;
    m_limit = m_options.periodLimit;
    m_status->setStyleSheet({});
    m_status->setText(tr("Simulating the jump %1...").arg(JumpText()));
    ClearFigureColumn(m_figures, kSimulatedColumn);
    m_simulated->ShowEmpty(tr("Simulating the jump..."));
    m_phaseError->ShowEmpty(tr("Simulating the jump..."));
    m_run->setEnabled(false);
    m_cancel->setEnabled(true);
    ShowProgress();
    m_background.Start(
        [loop = *m_loop, options = m_options](const RunControl& control) {
            return analysis::SimulateLock(loop, options, control.Progress(), control.cancelFlag());
        },
        [this](const LockSimulation& simulation) { Finish(simulation); });
    emit runStarted();
}

void LockPage::Cancel() {
    m_background.Cancel();
}

void LockPage::StopWorker() {
    if (!running())
        return;
    m_background.Stop();
    m_cancel->setEnabled(false);
}

void LockPage::ShowProgress() {
    const std::size_t done = m_done;
    const double share = m_limit > 0 ? std::min(1.0, double(done) / double(m_limit)) : 0;
    m_progress->setValue(int(std::lround(share * kProgressSteps)));
    m_progress->setFormat(tr("%1 of %2 periods").arg(done).arg(m_limit));
}

void LockPage::RunOverPhase() {
    if (!m_loop || !m_readProblem.isEmpty() || analysis::SimulationProblem(*m_loop, m_options))
        return;
    m_sweep->setEnabled(false);
    m_sweepCancel->setEnabled(true);
    m_sweepBackground.Start(
        [loop = *m_loop, options = m_options](const RunControl& control) {
            return analysis::SweepStartPhase(loop, options, analysis::kSweptStartPhases,
                                             control.Progress(), control.cancelFlag());
        },
        [this](const analysis::PhaseSweep& sweep) { FinishOverPhase(sweep); });
    ShowOverPhaseProgress();
}

void LockPage::CancelOverPhase() {
    m_sweepBackground.Cancel();
}

void LockPage::DropOverPhase() {
    m_sweepBackground.Stop();
    m_sweepCancel->setEnabled(false);
    m_overPhase.reset();
    ClearFigureColumn(m_sweepFigures, 0);
    m_sweepProgress->setValue(0);
    m_sweepProgress->setFormat(QString());
}

void LockPage::ShowOverPhaseProgress() {
    const std::size_t done = std::min(m_sweepBackground.done(), analysis::kSweptStartPhases);
    m_sweepProgress->setValue(int(done));
    m_sweepProgress->setFormat(tr("%1 of %2 runs").arg(done).arg(analysis::kSweptStartPhases));
}

void LockPage::FinishOverPhase(const analysis::PhaseSweep& sweep) {
    m_sweepCancel->setEnabled(false);
    m_sweep->setEnabled(true);
    if (sweep.cancelled) {
        // The figures before it stay, as does their progress.
        m_sweepProgress->setValue(m_overPhase ? int(analysis::kSweptStartPhases) : 0);
        m_sweepProgress->setFormat(
            m_overPhase ? tr("%1 of %1 runs").arg(analysis::kSweptStartPhases) : QString());
        return;
    }
    m_overPhase = sweep;
    ShowOverPhaseProgress();
    const QString s = QStringLiteral("s");
    const auto time = [&](const std::optional<double>& value) {
        return value ? QuantityText(value, s) : tr("no lock");
    };
    SetFigureCell(m_sweepFigures, kWorstRow, 0, time(sweep.worstS));
    SetFigureCell(m_sweepFigures, kMedianRow, 0, time(sweep.medianS));
    SetFigureCell(m_sweepFigures, kBestRow, 0, time(sweep.bestS));
    SetFigureCell(m_sweepFigures, kWorstSlipsRow, 0, QString::number(sweep.worstSlips));
}

void LockPage::Finish(const LockSimulation& simulation) {
    m_cancel->setEnabled(false);
    m_run->setEnabled(true);
    m_done = simulation.periods;
    ShowProgress();
    if (simulation.cancelled) {
        m_status->setText(tr("Cancelled after %1 of at most %2 reference periods: nothing of "
                             "that run is shown. \"Run\" starts it again.")
                              .arg(simulation.periods)
                              .arg(m_limit));
        m_simulated->ShowEmpty(tr("Simulated jump: cancelled"));
        m_phaseError->ShowEmpty(tr("Simulated jump: cancelled"));
    } else {
        m_simulation = simulation;
        ShowRun(*m_simulation);
    }
    emit finished();
}

void LockPage::ShowRun(const LockSimulation& simulation) {
    const QString s = QStringLiteral("s");
    SetFigureCell(m_figures, kLockTimeRow, kSimulatedColumn,
                  simulation.locked ? QuantityText(simulation.lockTimeS, s) : tr("no lock"));
    SetFigureCell(m_figures, kSlipsRow, kSimulatedColumn, QString::number(simulation.cycleSlips));
    SetFigureCell(m_figures, kPeriodsRow, kSimulatedColumn, QString::number(simulation.periods));
    SetFigureCell(m_figures, kStartVoltageRow, kSimulatedColumn,
                  FixedText(simulation.v0V, QStringLiteral("V"), 3));
    const QString slips = simulation.cycleSlips == 0 ? tr("no cycle slip")
                          : simulation.cycleSlips == 1
                              ? tr("one cycle slip")
                              : tr("%1 cycle slips").arg(simulation.cycleSlips);
    if (simulation.locked)
        m_status->setText(tr("Locked %1 after the jump %2, with %3 in %4 reference periods.")
                              .arg(QuantityText(simulation.lockTimeS, s), JumpText(), slips)
                              .arg(simulation.periods));
    else if (simulation.limitReached)
        m_status->setText(tr("Did not lock within the limit of %1 reference periods (the jump "
                             "%2; %3 so far).")
                              .arg(simulation.periods)
                              .arg(JumpText(), slips));
    else
        m_status->setText(tr("Did not lock after the jump %1 (%2 reference periods, %3).")
                              .arg(JumpText())
                              .arg(simulation.periods)
                              .arg(slips));
    m_simulated->SetChart(charts::LockSimulationChart(simulation, m_design->design,
                                                      m_design->filterOrder, *m_analysis));
    m_phaseError->SetChart(charts::LockPhaseErrorChart(simulation, *m_analysis));
}

} // namespace marrowick
