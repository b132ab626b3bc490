#include "app/analysis_window.h"

#include "analysis/design_checks.h"
#include "app/design_settings.h"
#include "app/figure_table.h"
#include "app/lock_page.h"
#include "app/loop_chart_view.h"
#include "app/margin_page.h"
#include "app/noise_page.h"
#include "app/tolerance_page.h"
#include "charts/loop_charts.h"
#include "design/standard_values.h"
#include "render/quantity_text.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace marrowick {

namespace {

using analysis::LoopFigures;

constexpr ESeries kSeries[] = {ESeries::E6,  ESeries::E12, ESeries::E24,
                               ESeries::E48, ESeries::E96, ESeries::E192};

QTableWidget* figureTable(const char* name, const QStringList& rows, const QStringList& columns,
                          QWidget* parent) {
    QTableWidget* table = FigureTable(name, int(rows.size()), columns, parent);
    table->setVerticalHeaderLabels(rows);
    FitTableHeight(table);
    return table;
}

void clearCells(QTableWidget* table) {
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            SetFigureCell(table, row, column, kNoValue);
}

std::optional<double> crossoverOf(const LoopFigures& f) {
    return f.frequency ? std::optional(f.frequency->crossoverHz) : std::nullopt;
}
std::optional<double> marginOf(const LoopFigures& f) {
    return f.frequency ? std::optional(f.frequency->phaseMarginDeg) : std::nullopt;
}
std::optional<double> bandwidthOf(const LoopFigures& f) {
    return f.frequency ? std::optional(f.frequency->bandwidth3dBHz) : std::nullopt;
}
std::optional<double> peakingOf(const LoopFigures& f) {
    return f.frequency ? std::optional(f.frequency->peakingDb) : std::nullopt;
}

QString lockTimeText(const LoopFigures& f) {
    if (!f.settles)
        return QObject::tr("does not settle");
    return QuantityText(f.lockTimeS, QStringLiteral("s"));
}

QString unitOf(const analysis::PartRow& row) {
    return row.capacitor ? QStringLiteral("F") : QStringLiteral("\u03a9");
}

QString numberText(double value) {
    return QString::number(value, 'g', 6);
}

} // namespace

AnalysisWindow::AnalysisWindow(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("AnalysisWindow"));
    setWindowTitle(tr("Loop Analysis"));

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("analysisStatus"));
    m_status->setWordWrap(true);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("analysisTabs"));

    auto* parts = new QWidget;
    BuildPartsPage(parts);
    m_tabs->addTab(parts, tr("Parts and figures"));
    m_margin = new MarginPage;
    m_margin->setObjectName(QStringLiteral("marginPage"));
    m_tabs->addTab(m_margin, tr("Design by margin"));
    auto* checks = new QWidget;
    BuildChecksPage(checks);
    m_tabs->addTab(checks, tr("Design checks"));

    m_openLoop = new LoopChartView;
    m_openLoop->setObjectName(QStringLiteral("chartOpenLoop"));
    m_tabs->addTab(m_openLoop, tr("Open loop"));
    m_closedLoop = new LoopChartView;
    m_closedLoop->setObjectName(QStringLiteral("chartClosedLoop"));
    m_tabs->addTab(m_closedLoop, tr("Closed loop"));
    m_lock = new LockPage;
    m_lock->setObjectName(QStringLiteral("lockPage"));
    m_lock->SetOptions(m_inputs.simulation);
    m_tabs->addTab(m_lock, tr("Lock"));
    m_tolerances = new TolerancePage;
    m_tolerances->setObjectName(QStringLiteral("tolerancePage"));
    m_tabs->addTab(m_tolerances, tr("Tolerances"));
    m_noise = new NoisePage;
    m_noise->setObjectName(QStringLiteral("noisePage"));
    m_noise->SetInputs(m_inputs.noise);
    m_tabs->addTab(m_noise, tr("Noise"));
    // The page edits the window's one set of inputs.
    connect(m_noise, &NoisePage::inputsEdited, this, [this] {
        m_inputs.noise = m_noise->inputs();
        m_margin->SetNoiseInputs(m_inputs.noise);
        emit inputsEdited();
    });
    connect(m_lock, &LockPage::optionsEdited, this, [this] {
        m_inputs.simulation = m_lock->options();
        emit inputsEdited();
    });
    connect(m_tolerances, &TolerancePage::inputsEdited, this, &AnalysisWindow::inputsEdited);
    connect(m_margin, &MarginPage::inputsEdited, this, [this] {
        m_inputs.margin = m_margin->kept();
        emit inputsEdited();
    });
    // The margin design's parts on the board, every one of them, in place of the design's.
    connect(m_margin, &MarginPage::fitRequested, this, [this](const FilterParts& fitted) {
        m_inputs.fit.clear();
        for (const analysis::NamedPart& part : analysis::NamedParts(fitted))
            m_inputs.fit[part.name] = part.value;
        if (m_design)
            Analyse();
        emit inputsEdited();
    });

    connect(m_tabs, &QTabWidget::currentChanged, this, &AnalysisWindow::ShowChartOnView);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_tabs, 1);
    resize(980, 720);
    // Where the user left it last time, on the page last on view.
    const QSettings remembered;
    restoreGeometry(remembered.value(settings::kAnalysisGeometry).toByteArray());
    m_tabs->setCurrentIndex(remembered.value(settings::kAnalysisPage, 0).toInt());
    ShowNoDesign();
}

void AnalysisWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    QSettings remembered;
    remembered.setValue(settings::kAnalysisGeometry, saveGeometry());
    remembered.setValue(settings::kAnalysisPage, m_tabs->currentIndex());
}

void AnalysisWindow::BuildPartsPage(QWidget* page) {
    m_series = new QComboBox(page);
    m_series->setObjectName(QStringLiteral("seriesList"));
    m_series->addItem(tr("Exact"));
    for (const ESeries series : kSeries)
        m_series->addItem(QString::fromLatin1(ESeriesName(series).data()));
    connect(m_series, &QComboBox::currentIndexChanged, this, &AnalysisWindow::SeriesChosen);

    m_parts = new QTableWidget(0, 3, page);
    m_parts->setObjectName(QStringLiteral("partsTable"));
    m_parts->setHorizontalHeaderLabels({tr("Designed"), tr("Series"), tr("Fitted")});
    m_parts->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_parts->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_parts->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(m_parts, &QTableWidget::itemChanged, this, &AnalysisWindow::FittedEdited);
    m_reset = new QPushButton(tr("Fitted = series"), page);
    m_reset->setObjectName(QStringLiteral("resetFitted"));
    connect(m_reset, &QPushButton::clicked, this, &AnalysisWindow::ResetFitted);
    m_partsNote = new QLabel(page);
    m_partsNote->setObjectName(QStringLiteral("partsNote"));
    m_partsNote->setWordWrap(true);

    auto* partsBox = new QGroupBox(tr("Parts"), page);
    auto* seriesRow = new QHBoxLayout;
    seriesRow->addWidget(new QLabel(tr("Series"), page));
    seriesRow->addWidget(m_series);
    seriesRow->addStretch();
    seriesRow->addWidget(m_reset);
    auto* partsLayout = new QVBoxLayout(partsBox);
    partsLayout->addLayout(seriesRow);
    partsLayout->addWidget(m_parts);
    partsLayout->addWidget(m_partsNote);

    m_figures =
        figureTable("figuresTable",
                    {tr("0 dB crossover"), tr("Phase margin"), tr("-3 dB bandwidth"),
                     tr("Closed-loop peaking"), tr("Lock time"), tr("Lock time / window's")},
                    {tr("Design formulas"), tr("Exact parts"), tr("Fitted parts")}, page);
    auto* figuresBox = new QGroupBox(tr("Figures"), page);
    auto* figuresLayout = new QVBoxLayout(figuresBox);
    figuresLayout->addWidget(m_figures);
    auto* figuresNote = new QLabel(
        tr("Design formulas: the main window's own numbers. Exact and fitted parts: the filter "
           "network as built, with the lock time for the window's jump to within its allowed "
           "frequency error."),
        page);
    figuresNote->setWordWrap(true);
    figuresLayout->addWidget(figuresNote);

    m_sampled = figureTable("sampledTable",
                            {tr("Stable"), tr("Largest closed-loop pole |z|"), tr("Phase margin")},
                            {tr("Exact parts"), tr("Fitted parts")}, page);
    m_sampledNote = new QLabel(page);
    m_sampledNote->setObjectName(QStringLiteral("sampledNote"));
    m_sampledNote->setWordWrap(true);
    auto* sampledBox =
        new QGroupBox(tr("Sampled loop (the detector acts once a reference period)"), page);
    auto* sampledLayout = new QVBoxLayout(sampledBox);
    sampledLayout->addWidget(m_sampled);
    sampledLayout->addWidget(m_sampledNote);

    m_vcoGainAtStart = new QLineEdit(page);
    m_vcoGainAtStart->setObjectName(QStringLiteral("vcoGainAtStart"));
    m_vcoGainAtStop = new QLineEdit(page);
    m_vcoGainAtStop->setObjectName(QStringLiteral("vcoGainAtStop"));
    for (QLineEdit* box : {m_vcoGainAtStart, m_vcoGainAtStop}) {
        box->setToolTip(tr("Kvco in Hz/V with a prefix (\"12M\"); empty: the main window's."));
        connect(box, &QLineEdit::editingFinished, this, &AnalysisWindow::BandGainEdited);
    }
    m_bandEnds = figureTable("bandTable",
                             {tr("Divide ratio N"), tr("Kvco"), tr("0 dB crossover"),
                              tr("Phase margin"), tr("-3 dB bandwidth"), tr("Lock time")},
                             {tr("At Freq_start"), tr("At Freq_stop")}, page);
    auto* bandBox = new QGroupBox(tr("Across the band (fitted parts)"), page);
    auto* gains = new QFormLayout;
    gains->addRow(tr("Kvco at Freq_start (Hz/V)"), m_vcoGainAtStart);
    gains->addRow(tr("Kvco at Freq_stop (Hz/V)"), m_vcoGainAtStop);
    auto* bandLayout = new QVBoxLayout(bandBox);
    bandLayout->addLayout(gains);
    bandLayout->addWidget(m_bandEnds);

    auto* grid = new QGridLayout(page);
    grid->addWidget(partsBox, 0, 0);
    grid->addWidget(figuresBox, 0, 1);
    grid->addWidget(sampledBox, 1, 0);
    grid->addWidget(bandBox, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
}

void AnalysisWindow::BuildChecksPage(QWidget* page) {
    m_marginThreshold = new QDoubleSpinBox(page);
    m_marginThreshold->setObjectName(QStringLiteral("marginThreshold"));
    m_marginThreshold->setRange(0, 90);
    m_marginThreshold->setDecimals(1);
    m_marginThreshold->setSuffix(QStringLiteral("\u00b0"));
    m_marginThreshold->setValue(m_inputs.marginThresholdDeg);
    connect(m_marginThreshold, &QDoubleSpinBox::valueChanged, this,
            &AnalysisWindow::MarginThresholdChanged);

    m_checks = new QTableWidget(0, 3, page);
    m_checks->setObjectName(QStringLiteral("checksTable"));
    m_checks->setHorizontalHeaderLabels({tr("Check"), tr("Value"), tr("Threshold")});
    m_checks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_checks->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_checks->setWordWrap(true);
    m_checksNote = new QLabel(page);
    m_checksNote->setObjectName(QStringLiteral("checksNote"));

    auto* threshold = new QFormLayout;
    threshold->addRow(tr("Least phase margin a board must keep"), m_marginThreshold);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(threshold);
    layout->addWidget(m_checksNote);
    layout->addWidget(m_checks, 1);
}

LoopChartView* AnalysisWindow::chartView(charts::ChartKind kind) const {
    switch (kind) {
    case charts::ChartKind::OpenLoop:
        return m_openLoop;
    case charts::ChartKind::ClosedLoop:
        return m_closedLoop;
    case charts::ChartKind::PhaseNoise:
        return m_noise->phaseNoiseView();
    case charts::ChartKind::JitterSweep:
        return m_noise->jitterSweepView();
    case charts::ChartKind::LockSimulation:
        return m_lock->simulationView();
    case charts::ChartKind::Lock:
        break;
    }
    return m_lock->linearView();
}

void AnalysisWindow::Follow(const std::optional<CalculatedDesign>& design) {
    m_design = design;
    m_inputs.fit.clear();
    if (!m_design) {
        ShowNoDesign();
        return;
    }
    if (isVisible())
        Analyse();
    else
        m_stale = true;
}

void AnalysisWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_stale && m_design)
        Analyse();
}

void AnalysisWindow::ShowNoDesign() {
    m_stale = false;
    m_analysis.reset();
    m_status->setText(tr("No complete design yet: the analysis follows the main window once a "
                         "Calculate there gives a filter."));
    m_showing = true;
    m_parts->setRowCount(0);
    m_showing = false;
    m_partsNote->clear();
    for (QTableWidget* table : {m_figures, m_sampled, m_bandEnds})
        clearCells(table);
    m_sampledNote->clear();
    m_checks->setRowCount(0);
    m_checksNote->setText(tr("No complete design yet."));
    for (LoopChartView* view : {m_openLoop, m_closedLoop})
        view->ShowEmpty(tr("No complete design yet"));
    m_lock->SetDesign(std::nullopt, std::nullopt);
    m_tolerances->SetDesign(std::nullopt, std::nullopt);
    m_noise->SetDesign(std::nullopt, std::nullopt);
    m_margin->SetDesign(std::nullopt, std::nullopt, m_inputs);
}

void AnalysisWindow::Analyse() {
    m_stale = false;
    const CalculatedDesign& d = *m_design;
    m_analysis =
        analysis::AnalyseDesign(d.design, d.thirdOrder, d.phaseFrequencyDetector, m_inputs);
    m_status->setText(
        tr("%1 filter, detector %2: N = %3, reference %4, Kvco %5, jump %6 to within %7.")
            .arg(d.thirdOrder ? tr("Third-order") : tr("Second-order"),
                 QString::fromStdString(d.detectorType).simplified(),
                 numberText(d.design.DivideRatio),
                 QuantityText(d.design.RefFreq, QStringLiteral("Hz")),
                 QuantityText(d.design.VcoGain, QStringLiteral("Hz/V")),
                 QuantityText(d.design.FreqStep, QStringLiteral("Hz")),
                 QuantityText(d.design.FreqTolerance, QStringLiteral("Hz"))));
    ShowParts();
    ShowFigures();
    ShowSampled();
    ShowBandEnds();
    ShowChecks();
    std::fill(std::begin(m_chartsStale), std::end(m_chartsStale), true);
    ShowChartOnView();
    m_lock->SetDesign(m_design, m_analysis);
    m_tolerances->SetMarginThreshold(m_inputs.marginThresholdDeg);
    m_tolerances->SetDesign(m_design, m_analysis);
    m_noise->SetDesign(m_design, m_analysis);
    m_margin->SetDesign(m_design, m_analysis, m_inputs);
}

void AnalysisWindow::ShowParts() {
    m_showing = true;
    const auto& rows = m_analysis->parts;
    m_parts->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const analysis::PartRow& row = rows[std::size_t(r)];
        m_parts->setVerticalHeaderItem(r, new QTableWidgetItem(QString::fromStdString(row.name)));
        const QString unit = unitOf(row);
        const QString cells[] = {QuantityText(row.designed, unit), QuantityText(row.series, unit),
                                 QuantityText(row.fitted, unit)};
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (column < 2)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            else {
                item->setToolTip(tr("Type the part fitted: \"2.2n\", \"4k7\", \"1.1k\"."));
                QFont font = item->font();
                font.setBold(row.fittedGiven);
                item->setFont(font);
            }
            m_parts->setItem(r, column, item);
        }
    }
    m_showing = false;
    FitTableHeight(m_parts);
    m_partsNote->setText(tr("The analysis uses the fitted column; type a part you already have "
                            "there. \"Fitted = series\", and every new Calculate, put the series "
                            "values back."));
}

void AnalysisWindow::ShowFigures() {
    const auto& a = *m_analysis;
    const LoopFigures* loops[] = {&a.report.exact, &a.report.fitted};
    const QString hz = QStringLiteral("Hz");
    const QString degrees = QStringLiteral("\u00b0");
    SetFigureCell(m_figures, 0, 0, QuantityText(a.formula.crossoverHz, hz));
    SetFigureCell(m_figures, 1, 0, FixedText(a.formula.phaseMarginDeg, degrees));
    SetFigureCell(m_figures, 2, 0, QuantityText(a.formula.bandwidth3dBHz, hz));
    SetFigureCell(m_figures, 3, 0, kNoValue);
    SetFigureCell(m_figures, 4, 0, QuantityText(a.formula.lockTimeS, QStringLiteral("s")));
    SetFigureCell(m_figures, 5, 0, kNoValue);
    for (int c = 0; c < 2; ++c) {
        const LoopFigures& f = *loops[c];
        SetFigureCell(m_figures, 0, c + 1, QuantityText(crossoverOf(f), hz));
        SetFigureCell(m_figures, 1, c + 1, FixedText(marginOf(f), degrees));
        SetFigureCell(m_figures, 2, c + 1, QuantityText(bandwidthOf(f), hz));
        SetFigureCell(m_figures, 3, c + 1, FixedText(peakingOf(f), QStringLiteral("dB"), 2));
        SetFigureCell(m_figures, 4, c + 1, lockTimeText(f));
        const auto ratio = analysis::LockTimeRatio(f, a.formula);
        SetFigureCell(m_figures, 5, c + 1,
                      ratio ? QString::number(*ratio, 'f', 3) + QStringLiteral(" \u00d7")
                            : kNoValue);
    }
}

void AnalysisWindow::ShowSampled() {
    const auto& a = *m_analysis;
    if (!a.phaseFrequencyDetector) {
        clearCells(m_sampled);
        m_sampledNote->setText(tr("Does not apply: only the phase-frequency detector's charge "
                                  "pump acts in pulses once a reference period."));
        return;
    }
    m_sampledNote->setText(
        tr("The loop in discrete time: the charge of each reference edge shows from the next."));
    const LoopFigures* loops[] = {&a.report.exact, &a.report.fitted};
    for (int c = 0; c < 2; ++c) {
        const auto& s = loops[c]->sampled;
        SetFigureCell(m_sampled, 0, c, s ? (s->stable ? tr("yes") : tr("no")) : kNoValue);
        SetFigureCell(m_sampled, 1, c, s ? QString::number(s->maxPoleMagnitude, 'f', 5) : kNoValue);
        SetFigureCell(m_sampled, 2, c,
                      s ? FixedText(s->phaseMarginDeg, QStringLiteral("\u00b0")) : kNoValue);
    }
}

void AnalysisWindow::ShowBandEnds() {
    const auto& report = m_analysis->report;
    const analysis::BandEnd* ends[] = {&report.start, &report.stop};
    for (int c = 0; c < 2; ++c) {
        const analysis::BandEnd& end = *ends[c];
        SetFigureCell(m_bandEnds, 0, c, numberText(end.divideRatio));
        SetFigureCell(m_bandEnds, 1, c, QuantityText(end.vcoGain, QStringLiteral("Hz/V")));
        SetFigureCell(m_bandEnds, 2, c,
                      QuantityText(crossoverOf(end.figures), QStringLiteral("Hz")));
        SetFigureCell(m_bandEnds, 3, c, FixedText(marginOf(end.figures), QStringLiteral("\u00b0")));
        SetFigureCell(m_bandEnds, 4, c,
                      QuantityText(bandwidthOf(end.figures), QStringLiteral("Hz")));
        SetFigureCell(m_bandEnds, 5, c, lockTimeText(end.figures));
    }
}

void AnalysisWindow::ShowChecks() {
    const auto& checks = m_analysis->report.checks;
    m_checks->setRowCount(int(checks.size()));
    for (int r = 0; r < int(checks.size()); ++r) {
        const analysis::DesignCheck& check = checks[std::size_t(r)];
        auto* message = new QTableWidgetItem(QString::fromStdString(check.message));
        message->setToolTip(QString::fromStdString(check.code));
        m_checks->setItem(r, 0, message);
        SetFigureCell(m_checks, r, 1, numberText(check.value));
        SetFigureCell(m_checks, r, 2, numberText(check.threshold));
    }
    m_checks->resizeRowsToContents();
    m_checksNote->setText(checks.empty()
                              ? tr("The fitted loop passes every check.")
                              : tr("%n check(s) on the fitted loop:", nullptr, int(checks.size())));
    m_tabs->setTabText(m_tabs->indexOf(m_checks->parentWidget()),
                       checks.empty() ? tr("Design checks")
                                      : tr("Design checks (%1)").arg(checks.size()));
}

void AnalysisWindow::ShowChartOnView() {
    if (!m_analysis)
        return;
    const CalculatedDesign& d = *m_design;
    // The lock page draws its own charts when it comes on view.
    for (const auto kind : {charts::ChartKind::OpenLoop, charts::ChartKind::ClosedLoop}) {
        LoopChartView* view = chartView(kind);
        bool& stale = m_chartsStale[int(kind)];
        if (stale && m_tabs->currentWidget() == view) {
            view->SetChart(charts::LoopChart(kind, d.design, d.filterOrder, *m_analysis));
            stale = false;
        }
    }
}

LoopChartView* AnalysisWindow::DrawnChartView(charts::ChartKind kind) {
    switch (kind) {
    case charts::ChartKind::PhaseNoise:
    case charts::ChartKind::JitterSweep:
        m_tabs->setCurrentWidget(m_noise);
        return chartView(kind);
    case charts::ChartKind::Lock:
        m_tabs->setCurrentWidget(m_lock);
        return m_lock->ShowLinear();
    case charts::ChartKind::LockSimulation:
        m_tabs->setCurrentWidget(m_lock);
        return m_lock->ShowSimulation();
    case charts::ChartKind::OpenLoop:
    case charts::ChartKind::ClosedLoop:
        break;
    }
    m_tabs->setCurrentWidget(chartView(kind));
    return chartView(kind);
}

void AnalysisWindow::FittedEdited(QTableWidgetItem* item) {
    if (m_showing || !m_analysis || item->column() != 2)
        return;
    const std::string name = m_analysis->parts[std::size_t(item->row())].name;
    if (const auto value = ReadQuantity(item->text())) {
        m_inputs.fit[name] = *value;
        Analyse();
        emit inputsEdited();
        return;
    }
    m_partsNote->setText(tr("\"%1\" is not a value for %2: write it as 2.2n, 4k7 or 1.5M.")
                             .arg(item->text(), QString::fromStdString(name)));
    m_showing = true;
    item->setText(QuantityText(m_analysis->parts[std::size_t(item->row())].fitted,
                               unitOf(m_analysis->parts[std::size_t(item->row())])));
    m_showing = false;
}

void AnalysisWindow::SeriesChosen(int index) {
    m_inputs.series = index > 0 ? std::optional(kSeries[index - 1]) : std::nullopt;
    if (m_design)
        Analyse();
    if (!m_settingInputs)
        emit inputsEdited();
}

void AnalysisWindow::ResetFitted() {
    m_inputs.fit.clear();
    if (m_design)
        Analyse();
    emit inputsEdited();
}

void AnalysisWindow::BandGainEdited() {
    const auto read = [](QLineEdit* box) -> std::optional<double> {
        return box->text().trimmed().isEmpty() ? std::nullopt : ReadQuantity(box->text());
    };
    const auto start = read(m_vcoGainAtStart);
    const auto stop = read(m_vcoGainAtStop);
    if (start == m_inputs.vcoGainAtStart && stop == m_inputs.vcoGainAtStop)
        return;
    m_inputs.vcoGainAtStart = start;
    m_inputs.vcoGainAtStop = stop;
    if (m_design)
        Analyse();
    if (!m_settingInputs)
        emit inputsEdited();
}

void AnalysisWindow::SetNoiseInputs(const analysis::NoiseInputs& noise) {
    m_inputs.noise = noise;
    m_noise->SetInputs(noise);
    m_margin->SetNoiseInputs(noise);
}

void AnalysisWindow::SetSimulationOptions(const analysis::SimulationOptions& options) {
    m_inputs.simulation = options;
    m_lock->SetOptions(options);
}

void AnalysisWindow::MarginThresholdChanged(double degrees) {
    m_inputs.marginThresholdDeg = degrees;
    if (m_design)
        Analyse();
    if (!m_settingInputs)
        emit inputsEdited();
}

analysis::AnalysisInputs AnalysisWindow::CurrentInputs() const {
    analysis::AnalysisInputs inputs = m_inputs;
    m_tolerances->ReadInputs(inputs);
    return inputs;
}

void AnalysisWindow::SetInputs(const analysis::AnalysisInputs& inputs) {
    m_inputs = inputs;
    // The boxes show the inputs without each counting as an edit.
    m_settingInputs = true;
    const auto* series = inputs.series
                             ? std::find(std::begin(kSeries), std::end(kSeries), *inputs.series)
                             : std::end(kSeries);
    m_series->setCurrentIndex(
        series == std::end(kSeries) ? 0 : int(std::distance(std::begin(kSeries), series)) + 1);
    const auto gainText = [](const std::optional<double>& gain) {
        return gain ? QString::number(*gain, 'g', 17) : QString();
    };
    m_vcoGainAtStart->setText(gainText(inputs.vcoGainAtStart));
    m_vcoGainAtStop->setText(gainText(inputs.vcoGainAtStop));
    m_marginThreshold->setValue(inputs.marginThresholdDeg);
    m_settingInputs = false;
    // The boxes round what they show; the inputs keep the file's values.
    m_inputs = inputs;
    m_tolerances->SetInputs(inputs);
    m_noise->SetInputs(inputs.noise);
    m_margin->SetInputs(inputs.margin);
    m_lock->SetOptions(inputs.simulation);
    if (m_design) {
        if (isVisible())
            Analyse();
        else
            m_stale = true;
    }
}

void AnalysisWindow::SetDesignTitle(const QString& fileName, bool modified) {
    setWindowTitle(fileName.isEmpty() ? tr("Loop Analysis")
                                      : tr("%1[*] - Loop Analysis").arg(fileName));
    setWindowModified(!fileName.isEmpty() && modified);
}

} // namespace marrowick
