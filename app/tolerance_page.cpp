#include "app/tolerance_page.h"

#include "app/exact_spin_box.h"
#include "app/loop_chart_view.h"
#include "app/page_helpers.h"
#include "charts/histogram_chart.h"
#include "charts/loop_charts.h"
#include "document/analysis_settings.h"
#include "document/quantity_text.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace marrowick {

namespace {

/// A tolerance as a design file takes it: 0 to 100 %, to any precision (two decimals at least).
QDoubleSpinBox* percentBox(const char* name, double value, QWidget* parent) {
    auto* box = new ExactSpinBox(2, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, 100);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" %"));
    box->setValue(value);
    return box;
}

const struct {
    const char* caption;
    analysis::Percentiles analysis::MonteCarloResult::*figure;
    const char* unit; ///< empty: degrees with one decimal
} kFigureRows[] = {
    {"0 dB crossover", &analysis::MonteCarloResult::crossoverHz, "Hz"},
    {"Phase margin", &analysis::MonteCarloResult::phaseMarginDeg, ""},
    {"-3 dB bandwidth", &analysis::MonteCarloResult::bandwidth3dBHz, "Hz"},
    {"Lock time", &analysis::MonteCarloResult::lockTimeS, "s"},
};

} // namespace

TolerancePage::TolerancePage(QWidget* parent)
    : QWidget(parent) {
    const analysis::Tolerances defaults;
    m_capacitor = percentBox("toleranceC", defaults.capacitorPercent, this);
    m_resistor = percentBox("toleranceR", defaults.resistorPercent, this);
    m_vcoGain = percentBox("toleranceKvco", defaults.vcoGainPercent, this);
    m_pumpCurrent = percentBox("toleranceIcp", defaults.pumpCurrentPercent, this);
    m_trials = new QSpinBox(this);
    m_trials->setObjectName(QStringLiteral("toleranceTrials"));
    // 0, as a design file may give it, is no run.
    m_trials->setRange(0, int(document::kMostTrials));
    m_trials->setValue(int(analysis::AnalysisInputs{}.monteCarloTrials));
    m_trials->setGroupSeparatorShown(true);
    // Every seed a design file takes, up to 2^53, which a double holds exactly.
    m_seed = new QDoubleSpinBox(this);
    m_seed->setObjectName(QStringLiteral("toleranceSeed"));
    m_seed->setDecimals(0);
    m_seed->setRange(0, double(document::kLargestSeed));
    m_seed->setValue(double(analysis::AnalysisInputs{}.seed));
    // A file's generator is kept and run as the tool runs it, so an older file's boards stay its.
    m_generator = new QComboBox(this);
    m_generator->setObjectName(QStringLiteral("toleranceGenerator"));
    for (const analysis::TrialGenerator generator :
         {analysis::TrialGenerator::Xoshiro256, analysis::TrialGenerator::MersenneTwister64}) {
        const std::string_view name = analysis::GeneratorName(generator);
        m_generator->addItem(QString::fromLatin1(name.data(), qsizetype(name.size())),
                             int(generator));
    }
    connect(m_generator, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_setting)
            emit inputsEdited();
    });

    // The engineer's own lock-time limit: 0 asks none, and the yield judges the window's lock
    // time where the design was given one, else the margin alone.
    m_lockTimeLimit = new QDoubleSpinBox(this);
    m_lockTimeLimit->setObjectName(QStringLiteral("toleranceLockTimeLimit"));
    m_lockTimeLimit->setDecimals(4);
    m_lockTimeLimit->setRange(0, 1e6);
    m_lockTimeLimit->setSpecialValueText(tr("not judged"));

    for (QDoubleSpinBox* box :
         {m_capacitor, m_resistor, m_vcoGain, m_pumpCurrent, m_seed, m_lockTimeLimit})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            if (!m_setting)
                emit inputsEdited();
        });
    connect(m_trials, &QSpinBox::valueChanged, this, [this] {
        EnableRun();
        if (!m_setting) {
            m_noRunOpened = false;
            emit inputsEdited();
        }
    });

    auto* inputs = new QGroupBox(tr("Tolerances (each part and gain uniform within)"), this);
    auto* form = new QFormLayout(inputs);
    form->addRow(tr("Capacitors"), m_capacitor);
    form->addRow(tr("Resistors"), m_resistor);
    form->addRow(tr("VCO gain Kvco"), m_vcoGain);
    form->addRow(tr("Charge-pump current"), m_pumpCurrent);
    form->addRow(tr("Boards (trials)"), m_trials);
    form->addRow(tr("Seed"), m_seed);
    form->addRow(document::WindowLabel(document::InputGroup::MonteCarlo, "generator"), m_generator);
    form->addRow(document::WindowLabel(document::InputGroup::Requirements, "lock_time_s"),
                 m_lockTimeLimit);

    m_run = new QPushButton(tr("Run"), this);
    m_run->setObjectName(QStringLiteral("toleranceRun"));
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("toleranceCancel"));
    m_cancel->setEnabled(false);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("toleranceProgress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("toleranceState"));
    m_state->setWordWrap(true);
    connect(m_run, &QPushButton::clicked, this, &TolerancePage::Run);
    connect(m_cancel, &QPushButton::clicked, this, &TolerancePage::Cancel);

    m_figures = new QTableWidget(int(std::size(kFigureRows)), 3, this);
    m_figures->setObjectName(QStringLiteral("toleranceTable"));
    m_figures->setHorizontalHeaderLabels({tr("1st pct."), tr("Median"), tr("99th pct.")});
    for (int row = 0; row < m_figures->rowCount(); ++row)
        m_figures->setVerticalHeaderItem(row, new QTableWidgetItem(tr(kFigureRows[row].caption)));
    m_figures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_figures->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_figures->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_figures->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_run);
    controls->addWidget(m_cancel);
    controls->addWidget(m_progress, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(inputs);
    left->addLayout(controls);
    left->addWidget(m_state);
    left->addWidget(m_figures);
    left->addStretch();

    m_marginHistogram = new LoopChartView(this);
    m_marginHistogram->setObjectName(QStringLiteral("histogramMargin"));
    m_lockHistogram = new LoopChartView(this);
    m_lockHistogram->setObjectName(QStringLiteral("histogramLock"));
    auto* histograms = new QWidget(this);
    auto* right = new QVBoxLayout(histograms);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_marginHistogram);
    right->addWidget(m_lockHistogram);

    auto* leftSide = new QWidget(this);
    leftSide->setLayout(left);
    LayInputsBesideResults(this, leftSide, histograms, 2);

    connect(&m_background, &BackgroundRun::progressed, this, &TolerancePage::ShowProgress);
    SetDesign(std::nullopt, std::nullopt);
}

TolerancePage::~TolerancePage() = default;

void TolerancePage::ReadInputs(analysis::AnalysisInputs& inputs) const {
    inputs.tolerances = {m_capacitor->value(), m_resistor->value(), m_vcoGain->value(),
                         m_pumpCurrent->value()};
    // The file's "no run" stays as it was until the engineer sets the boards.
    inputs.monteCarloTrials = m_noRunOpened ? 0 : std::size_t(m_trials->value());
    inputs.seed = std::uint64_t(m_seed->value());
    inputs.generator = static_cast<analysis::TrialGenerator>(m_generator->currentData().toInt());
    const double limitMs = m_lockTimeLimit->value();
    inputs.requirements.lockTimeS = limitMs > 0 ? std::optional(limitMs / 1e3) : std::nullopt;
}

void TolerancePage::SetInputs(const analysis::AnalysisInputs& inputs) {
    m_setting = true;
    m_capacitor->setValue(inputs.tolerances.capacitorPercent);
    m_resistor->setValue(inputs.tolerances.resistorPercent);
    m_vcoGain->setValue(inputs.tolerances.vcoGainPercent);
    m_pumpCurrent->setValue(inputs.tolerances.pumpCurrentPercent);
    // A file that runs no boards (it leaves the run out, or asks the tool for none) opens with
    // the window's own number to run, and is saved back as it was.
    m_noRunOpened = inputs.monteCarloTrials == 0;
    m_requirements = inputs.requirements;
    const std::size_t trials = inputs.monteCarloTrials > 0
                                   ? inputs.monteCarloTrials
                                   : analysis::AnalysisInputs{}.monteCarloTrials;
    m_trials->setValue(int(std::min(trials, document::kMostTrials)));
    m_lockTimeLimit->setValue(inputs.requirements.lockTimeS.value_or(0) * 1e3);
    m_seed->setValue(double(std::min(inputs.seed, document::kLargestSeed)));
    m_generator->setCurrentIndex(m_generator->findData(int(inputs.generator)));
    m_setting = false;
}

void TolerancePage::SetDesign(const std::optional<CalculatedDesign>& design,
                              const std::optional<analysis::DesignAnalysis>& analysis) {
    m_background.Stop();
    m_design = design;
    m_analysis = analysis;
    m_result.reset();
    EnableRun();
    m_cancel->setEnabled(false);
    m_progress->setValue(0);
    m_state->setText(design ? tr("Run to see how boards built within these tolerances behave.")
                            : tr("No complete design yet."));
    // Left empty, the limit is the lock time the design was given, as the run judges it.
    m_lockTimeLimit->setSpecialValueText(
        design && design->lockTimeGiven
            ? tr("window's, %1").arg(design->design.LockTime * 1e3, 0, 'g', 6)
            : tr("not judged"));
    ShowResult();
}

void TolerancePage::EnableRun() {
    m_run->setEnabled(m_design && m_analysis && m_trials->value() > 0 && !running());
}

void TolerancePage::Run() {
    if (!m_design || !m_analysis || running() || m_trials->value() == 0)
        return;
    analysis::AnalysisInputs inputs;
    inputs.requirements = m_requirements;
    ReadInputs(inputs);
    inputs.marginThresholdDeg = m_marginThresholdDeg;
    // As the tool judges the file: the lock time given is the limit where none is asked.
    inputs.requirements = analysis::AskedRequirements(
        inputs.requirements, m_marginThresholdDeg,
        m_design->lockTimeGiven ? std::optional(m_design->design.LockTime) : std::nullopt);
    m_lockTimeAsked = inputs.requirements.lockTimeS;
    m_marginAskedDeg = analysis::MarginLimit(inputs);
    m_peakingAskedDb = inputs.requirements.peakingDb;
    const analysis::MonteCarloRequest request =
        analysis::MonteCarloRequestOf(m_design->design, *m_analysis, inputs);
    m_asked = request.trials;
    m_result.reset();
    ShowResult();
    m_run->setEnabled(false);
    m_cancel->setEnabled(true);
    m_state->setText(tr("Running %1 boards...").arg(m_asked));
    m_background.Start(
        [request, design = m_design->design](const RunControl& control) {
            return analysis::RunDesignMonteCarlo(design, request, control.Progress(),
                                                 control.cancelFlag());
        },
        [this](analysis::MonteCarloResult result) { Finish(std::move(result)); });
    emit runStarted();
}

void TolerancePage::Cancel() {
    m_background.Cancel();
}

void TolerancePage::ShowProgress() {
    if (m_asked > 0 && m_background.running())
        m_progress->setValue(int(100 * m_background.done() / m_asked));
}

void TolerancePage::Finish(analysis::MonteCarloResult result) {
    m_result = std::move(result);
    const bool cancelled = m_result->cancelled;
    if (!cancelled)
        m_progress->setValue(100);
    EnableRun();
    m_cancel->setEnabled(false);
    const QString yield = QString::number(100 * m_result->yield, 'f', 1);
    const QString threshold = QString::number(m_marginAskedDeg, 'f', 1);
    const QString peaking =
        m_peakingAskedDb ? tr(" and at most %1 dB of peaking").arg(*m_peakingAskedDb, 0, 'g', 6)
                         : QString();
    const QString summary =
        m_lockTimeAsked
            ? tr("%1% of %2 boards lock within %4 ms with at least %3\u00b0 of margin%5.")
                  .arg(yield)
                  .arg(m_result->trials)
                  .arg(threshold)
                  .arg(*m_lockTimeAsked * 1e3, 0, 'g', 6)
                  .arg(peaking)
            : tr("%1% of %2 boards keep at least %3\u00b0 of margin%4 (no lock time asked).")
                  .arg(yield)
                  .arg(m_result->trials)
                  .arg(threshold)
                  .arg(peaking);
    // A long run cancelled in its later passes ran every board, but has no percentiles.
    const QString stopped =
        m_result->trials < m_asked
            ? tr("Cancelled after %1 of %2 boards. ").arg(m_result->trials).arg(m_asked)
            : tr("Cancelled before the boards' percentiles were found. ");
    m_state->setText(cancelled ? stopped + summary : summary);
    ShowResult();
    emit finished();
}

void TolerancePage::ShowResult() {
    for (int row = 0; row < m_figures->rowCount(); ++row)
        for (int column = 0; column < 3; ++column) {
            QString text = kNoValue;
            if (m_result) {
                if (const auto& p = (*m_result).*(kFigureRows[row].figure)) {
                    const double value = (*p)[std::size_t(column)];
                    const QString unit = QString::fromLatin1(kFigureRows[row].unit);
                    text = unit.isEmpty() ? DegreesText(value) : QuantityText(value, unit);
                }
            }
            SetFigureCell(m_figures, row, column, text);
        }
    FitTableHeight(m_figures);
    if (!m_result) {
        m_marginHistogram->ShowEmpty(tr("Phase margin of the boards"));
        m_lockHistogram->ShowEmpty(tr("Lock time of the boards"));
        return;
    }
    m_marginHistogram->SetChart(charts::HistogramChart(m_result->phaseMarginHistogram, 1,
                                                       "Phase margin of the boards",
                                                       "Phase margin (deg)", "phase_margin_deg"));
    m_lockHistogram->SetChart(charts::HistogramChart(m_result->lockTimeHistogram, 1e3,
                                                     "Lock time of the boards", "Lock time (ms)",
                                                     "lock_time_ms"));
}

} // namespace marrowick
