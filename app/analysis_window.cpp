#include "app/analysis_window.h"

#include "analysis/design_checks.h"
#include "app/checks_page.h"
#include "app/design_settings.h"
#include "app/input_undo.h"
#include "app/lock_page.h"
#include "app/loop_chart_view.h"
#include "app/margin_page.h"
#include "app/noise_page.h"
#include "app/page_helpers.h"
#include "app/parts_page.h"
#include "app/tolerance_page.h"
#include "app/window_place.h"
#include "charts/loop_charts.h"
#include "document/design_file_writer.h"
#include "document/input_changes.h"
#include "document/quantity_text.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QTabWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace marrowick {

namespace {

/// The window's size where the screen has room for it.
constexpr QSize kWantedSize(980, 720);

/// The Lock page's options as the inputs keep them: the pump is the noise inputs' (the page
/// shows it from SimulationOf), so its values are left out here.
analysis::SimulationOptions pumpLeftOut(analysis::SimulationOptions options) {
    const analysis::SimulationOptions none;
    options.leakageNa = none.leakageNa;
    options.mismatchPercent = none.mismatchPercent;
    options.resetDelayNs = none.resetDelayNs;
    return options;
}

QString orderText(int order) {
    switch (order) {
    case 2:
        return AnalysisWindow::tr("Second-order");
    case 3:
        return AnalysisWindow::tr("Third-order");
    default:
        return AnalysisWindow::tr("Fourth-order");
    }
}

/// The filter the analysis is of, which fitted parts may make other than the design's:
/// "Fourth-order filter (C1, C2, R2, R3, C3, R4, C4) fitted over the third-order design".
QString analysedFilterText(const analysis::DesignAnalysis& analysed, int designedOrder) {
    QStringList names;
    for (const analysis::NamedPart& part : analysis::NamedParts(analysed.fitted))
        names << QString::fromLatin1(part.name);
    const int order = analysed.fitted.order();
    QString text = AnalysisWindow::tr("%1 filter (%2)").arg(orderText(order), names.join(", "));
    if (order != designedOrder)
        text += AnalysisWindow::tr(" fitted over the %1 design")
                    .arg(orderText(designedOrder).toLower());
    return text;
}

} // namespace

AnalysisWindow::AnalysisWindow(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("AnalysisWindow"));
    setWindowTitle(tr("Loop Analysis"));

    m_status = NoteLabel("analysisStatus", this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("analysisTabs"));
    // Before any other connection: whoever hears of an edit sees it counted.
    connect(this, &AnalysisWindow::inputsEdited, this, [this] { ++m_inputsGeneration; });

    m_parts = new PartsPage;
    m_parts->setObjectName(QStringLiteral("partsPage"));
    m_tabs->addTab(m_parts, tr("Parts and figures"));
    m_margin = new MarginPage;
    m_margin->setObjectName(QStringLiteral("marginPage"));
    m_tabs->addTab(m_margin, tr("Design by margin"));
    m_checks = new ChecksPage;
    m_checks->setObjectName(QStringLiteral("checksPage"));
    m_tabs->addTab(m_checks, ChecksPage::Title(0));

    m_openLoop = new LoopChartView;
    m_openLoop->setObjectName(QStringLiteral("chartOpenLoop"));
    m_tabs->addTab(m_openLoop, tr("Open loop"));
    m_closedLoop = new LoopChartView;
    m_closedLoop->setObjectName(QStringLiteral("chartClosedLoop"));
    m_tabs->addTab(m_closedLoop, tr("Closed loop"));
    m_lock = new LockPage;
    m_lock->setObjectName(QStringLiteral("lockPage"));
    m_lock->SetOptions(analysis::SimulationOf(m_inputs));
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
        m_lock->SetOptions(analysis::SimulationOf(m_inputs));
        emit inputsEdited();
    });
    connect(m_lock, &LockPage::optionsEdited, this, [this] {
        m_inputs.simulation = pumpLeftOut(m_lock->options());
        emit inputsEdited();
    });
    connect(m_parts, &PartsPage::seriesChosen, this, &AnalysisWindow::SeriesChosen);
    connect(m_parts, &PartsPage::fittedEdited, this, &AnalysisWindow::FittedEdited);
    connect(m_parts, &PartsPage::resetRequested, this, &AnalysisWindow::ResetFitted);
    connect(m_parts, &PartsPage::vcoGainsEdited, this, &AnalysisWindow::BandGainEdited);
    connect(m_checks, &ChecksPage::marginThresholdChanged, this,
            &AnalysisWindow::MarginThresholdChanged);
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

    // Every page's edit comes through inputsEdited: it is recorded there, once, for undo.
    m_undoStack = new QUndoStack(this);
    QAction* undo = m_undoStack->createUndoAction(this, tr("Undo"));
    undo->setObjectName(QStringLiteral("analysisUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = m_undoStack->createRedoAction(this, tr("Redo"));
    redo->setObjectName(QStringLiteral("analysisRedo"));
    redo->setShortcuts({QKeySequence(tr("Ctrl+Shift+Z")), QKeySequence(tr("Ctrl+Y"))});
    addActions({undo, redo});
    (new UndoKeys(undo, redo, this))->Watch(this);
    m_recorded = CurrentInputs();
    connect(this, &AnalysisWindow::inputsEdited, this, &AnalysisWindow::RecordEdit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_tabs, 1);
    // On the page last on view; its place is found when it is first shown.
    m_tabs->setCurrentIndex(QSettings().value(settings::kAnalysisPage, 0).toInt());
    ShowNoDesign();
}

void AnalysisWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    QSettings remembered;
    remembered.setValue(settings::kAnalysisPlace, frameGeometry());
    remembered.setValue(settings::kAnalysisPage, m_tabs->currentIndex());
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
    m_recorded.fit.clear();
    ++m_inputsGeneration;
    if (!m_design) {
        ShowNoDesign();
        return;
    }
    if (isVisible())
        Analyse();
    else
        m_stale = true;
}

void AnalysisWindow::Place() {
    const QVariant remembered = QSettings().value(settings::kAnalysisPlace);
    std::optional<QRect> saved;
    if (remembered.canConvert<QRect>())
        saved = remembered.toRect();
    QList<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens.append(s->availableGeometry());
    const QWidget* main = parentWidget();
    const QScreen* home = main ? main->screen() : screen();
    // The frame's margins are known once the window has been on view; until then none.
    const QMargins frame(geometry().left() - frameGeometry().left(),
                         geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
    const QSize least = minimumSizeHint().grownBy(frame);
    const QRect place =
        WindowPlace(saved, kWantedSize.grownBy(frame), least,
                    main ? main->frameGeometry() : QRect(), home->availableGeometry(), screens);
    setGeometry(place.marginsRemoved(frame));
}

void AnalysisWindow::showEvent(QShowEvent* event) {
    if (!m_placed && !event->spontaneous()) {
        m_placed = true;
        Place();
    }
    QWidget::showEvent(event);
    if (m_stale && m_design)
        Analyse();
}

void AnalysisWindow::ShowNoDesign() {
    m_stale = false;
    m_analysis.reset();
    m_status->setText(tr("No complete design yet: the analysis follows the main window once a "
                         "Calculate there gives a filter."));
    m_parts->ShowNothing();
    m_checks->ShowNothing();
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
    m_status->setText(tr("%1, detector %2: N = %3, reference %4, Kvco %5, jump %6 to within %7.")
                          .arg(analysedFilterText(*m_analysis, d.thirdOrder ? 3 : 2),
                               QString::fromStdString(d.detectorType).simplified(),
                               NumberText(d.design.DivideRatio), HertzText(d.design.RefFreq),
                               QuantityText(d.design.VcoGain, QStringLiteral("Hz/V")),
                               HertzText(d.design.FreqStep), HertzText(d.design.FreqTolerance)));
    m_parts->Show(*m_analysis);
    const auto& checks = m_analysis->report.checks;
    m_checks->Show(checks);
    m_tabs->setTabText(m_tabs->indexOf(m_checks), ChecksPage::Title(checks.size()));
    std::fill(std::begin(m_chartsStale), std::end(m_chartsStale), true);
    ShowChartOnView();
    m_lock->SetDesign(m_design, m_analysis, m_inputs);
    m_tolerances->SetMarginThreshold(m_inputs.marginThresholdDeg);
    m_tolerances->SetDesign(m_design, m_analysis);
    m_noise->SetDesign(m_design, m_analysis);
    m_margin->SetDesign(m_design, m_analysis, m_inputs);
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
            LayOutNow(view);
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

void AnalysisWindow::FittedEdited(const QString& part, double value) {
    m_inputs.fit[part.toStdString()] = value;
    Analyse();
    emit inputsEdited();
}

void AnalysisWindow::SeriesChosen() {
    m_inputs.series = m_parts->series();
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
    const auto start = m_parts->vcoGainAtStart();
    const auto stop = m_parts->vcoGainAtStop();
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
    ++m_inputsGeneration;
    m_noise->SetInputs(noise);
    m_margin->SetNoiseInputs(noise);
    m_lock->SetOptions(analysis::SimulationOf(m_inputs));
    m_recorded = CurrentInputs();
}

void AnalysisWindow::SetSimulationOptions(const analysis::SimulationOptions& options) {
    m_inputs.simulation = pumpLeftOut(options);
    ++m_inputsGeneration;
    m_lock->SetOptions(analysis::SimulationOf(m_inputs));
    m_recorded = CurrentInputs();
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
    ShowInputs(inputs);
    m_undoStack->clear();
    m_recorded = CurrentInputs();
}

void AnalysisWindow::RecordEdit() {
    if (m_changingInputs)
        return;
    analysis::AnalysisInputs now = CurrentInputs();
    // An edit of what no design file keeps (a chart's view) is none to undo.
    if (document::SameFileInputs(now, m_recorded)) {
        m_recorded = std::move(now);
        return;
    }
    m_undoStack->push(new InputEdit(
        m_recorded, now, [this](const auto& from, const auto& to) { ChangeInputs(from, to); }));
    m_recorded = std::move(now);
}

void AnalysisWindow::ChangeInputs(const analysis::AnalysisInputs& from,
                                  const analysis::AnalysisInputs& to) {
    m_changingInputs = true;
    ShowInputs(document::WithChange(CurrentInputs(), from, to));
    m_recorded = CurrentInputs();
    // Heard as an edit: the document marks the design (or unmarks it, back at its file's).
    emit inputsEdited();
    m_changingInputs = false;
}

void AnalysisWindow::ShowInputs(const analysis::AnalysisInputs& inputs) {
    m_inputs = inputs;
    ++m_inputsGeneration;
    // The boxes show the inputs without each counting as an edit.
    m_settingInputs = true;
    m_parts->SetSeries(inputs.series);
    m_parts->SetVcoGains(inputs.vcoGainAtStart, inputs.vcoGainAtStop);
    m_checks->SetMarginThreshold(inputs.marginThresholdDeg);
    m_settingInputs = false;
    // The boxes round what they show; the inputs keep the file's values.
    m_inputs = inputs;
    m_tolerances->SetInputs(inputs);
    m_noise->SetInputs(inputs.noise);
    m_margin->SetInputs(inputs.margin);
    m_lock->SetOptions(analysis::SimulationOf(inputs));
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
