#include "app/margin_page.h"

#include "analysis/design_checks.h"
#include "analysis/phase_noise.h"
#include "app/page_helpers.h"
#include "design/standard_values.h"
#include "document/analysis_settings.h"
#include "document/quantity_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <variant>

namespace marrowick {

namespace {

using analysis::LoopFigures;
using analysis::MarginInputs;

/// The crossover box's unit and its resolution (four decimals of a kilohertz).
constexpr double kHzPerKhz = 1e3;
constexpr double kCrossoverStepHz = 0.1;
constexpr double kDefaultCrossoverHz = 10e3;
constexpr double kDefaultMarginDeg = 45;

/// The figures table's rows (the frequency response's four from kCrossoverRow) and columns.
constexpr int kCrossoverRow = 0, kLockTimeRow = 4, kSampledRow = 5, kJitterRow = 6,
              kPhaseErrorRow = 7, kSpurRow = 8;
constexpr int kWindowColumn = 0, kMarginColumn = 1;

QDoubleSpinBox* spinBox(const char* name, double low, double high, int decimals,
                        const QString& suffix, const QString& tip, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    box->setToolTip(tip);
    // One design per value the user settles on, not one per key typed.
    box->setKeyboardTracking(false);
    return box;
}

QString orderName(int order) {
    switch (order) {
    case 2:
        return QObject::tr("second");
    case 3:
        return QObject::tr("third");
    default:
        return QObject::tr("fourth");
    }
}

/// The same parts by name and in the same number: what the fitted board holds.
bool sameParts(const FilterParts& a, const FilterParts& b) {
    return a.order() == b.order() &&
           std::ranges::all_of(analysis::NamedParts(a), [&b](const analysis::NamedPart& part) {
               return analysis::PartValue(b, part.name) == part.value;
           });
}

} // namespace

MarginPage::MarginPage(QWidget* parent)
    : QWidget(parent) {
    m_status = NoteLabel("marginStatus", this);

    auto* inputs = new QGroupBox(tr("Wanted"), this);
    BuildInputs(inputs);

    m_parts = FigureTable("marginParts", 0, {tr("Designed"), tr("Series")}, this);
    m_seriesNote = new QLabel(this);
    m_seriesNote->setWordWrap(true);
    auto* partsBox = new QGroupBox(tr("Parts"), this);
    auto* partsLayout = new QVBoxLayout(partsBox);
    partsLayout->addWidget(m_parts);
    partsLayout->addWidget(m_seriesNote);

    m_figures =
        FigureTable("marginFigures",
                    {tr("0 dB crossover"), tr("Phase margin"), tr("-3 dB bandwidth"),
                     tr("Closed-loop peaking"), tr("Lock time"), tr("Sampled loop stable"),
                     tr("RMS jitter"), tr("RMS phase error"), tr("Reference spur at f_PFD")},
                    {tr("Main window's design"), tr("Margin design")}, this);
    auto* figuresNote = new QLabel(
        tr("Both with exact parts: the main window's design as its formulas give it, and the "
           "margin design before rounding. The lock time is for the main window's jump to "
           "within its allowed error; the sampled loop is the phase-frequency detector's only; "
           "the noise is integrated with the Noise page's inputs."),
        this);
    figuresNote->setWordWrap(true);
    auto* figuresBox = new QGroupBox(tr("Figures"), this);
    auto* figuresLayout = new QVBoxLayout(figuresBox);
    figuresLayout->addWidget(m_figures);
    figuresLayout->addWidget(figuresNote);
    m_checks = NoteLabel("marginChecks", this);
    m_checks->setWordWrap(true);
    figuresLayout->addWidget(m_checks);

    // Each box as tall as its contents (on top), the page's spare height below them.
    auto* grid = new QGridLayout;
    grid->addWidget(inputs, 0, 0, Qt::AlignTop);
    grid->addWidget(partsBox, 1, 0, Qt::AlignTop);
    grid->addWidget(figuresBox, 0, 1, 2, 1, Qt::AlignTop);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setRowStretch(1, 1);
    auto* contents = new QWidget(this);
    auto* layout = new QVBoxLayout(contents);
    layout->addWidget(m_status);
    layout->addLayout(grid, 1);
    LayScrolled(this, contents);

    SetInputs(std::nullopt);
}

void MarginPage::BuildInputs(QWidget* box) {
    m_crossover = spinBox("marginCrossover", 0, 1e6, 4, QStringLiteral(" kHz"),
                          tr("fc, where the open loop's gain falls through 1."), box);
    m_phaseMargin = spinBox("marginPhaseMargin", 0, 90, 1, QStringLiteral("\u00b0"),
                            tr("The phase margin wanted at fc."), box);
    m_gamma = spinBox("marginGamma", 0, 100, 3, {},
                      tr("Gamma: 1 puts the margin's peak at fc; a little above 1 lowers the "
                         "lock time."),
                      box);
    m_t31 = spinBox("marginT31", 0, 10, 3, {},
                    tr("T31 = T3 / T1: the third order's pole against the first's."), box);
    m_t43 = spinBox("marginT43", 0, 10, 3, {},
                    tr("T43 = T4 / T3: the fourth order's pole against the third's."), box);
    m_order = new QComboBox(box);
    m_order->setObjectName(QStringLiteral("marginOrder"));
    for (const int order : {2, 3, 4})
        m_order->addItem(tr("%1 order").arg(orderName(order)), order);

    const auto edits = [this](QDoubleSpinBox* spin, double MarginInputs::*field, double scale) {
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, field, scale](double value) {
            if (m_filling)
                return;
            m_inputs.*field = value * scale;
            InputsEdited();
        });
    };
    edits(m_crossover, &MarginInputs::crossoverHz, kHzPerKhz);
    edits(m_phaseMargin, &MarginInputs::phaseMarginDeg, 1);
    edits(m_gamma, &MarginInputs::gamma, 1);
    edits(m_t31, &MarginInputs::t31, 1);
    edits(m_t43, &MarginInputs::t43, 1);
    connect(m_order, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        m_inputs.order = m_order->currentData().toInt();
        InputsEdited();
    });

    m_attenuationAsked = new QCheckBox(tr("Spur attenuation"), box);
    m_attenuationAsked->setObjectName(QStringLiteral("marginAttenuationAsked"));
    m_attenuationAsked->setToolTip(
        tr("Ask for the higher poles' attenuation of the reference spur at f_PFD, against the "
           "second order's with the same crossover and margin: it then sets T31 (and T43). "
           "Unticked, T31 and T43 are as typed."));
    m_attenuation = spinBox("marginAttenuation", 0, 200, 1, QStringLiteral(" dB"),
                            m_attenuationAsked->toolTip(), box);
    connect(m_attenuationAsked, &QCheckBox::toggled, this, &MarginPage::AttenuationAsked);
    connect(m_attenuation, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (m_filling || !m_inputs.spurAttenuationDb)
            return;
        m_inputs.spurAttenuationDb = value;
        InputsEdited();
    });
    auto* attenuationRow = new QHBoxLayout;
    attenuationRow->addWidget(m_attenuationAsked);
    attenuationRow->addWidget(m_attenuation, 1);

    m_lockedParts = new QLineEdit(box);
    m_lockedParts->setObjectName(QStringLiteral("marginLockedParts"));
    m_lockedParts->setPlaceholderText(tr("none: every part solved for"));
    m_lockedParts->setToolTip(
        tr("Parts held at your values, the others solved around them: \"C1=2.2n, R3=4k7\"."));
    connect(m_lockedParts, &QLineEdit::editingFinished, this, &MarginPage::LockedPartsEdited);

    m_useAsFitted = new QPushButton(tr("Use as fitted parts"), box);
    m_useAsFitted->setObjectName(QStringLiteral("marginUseAsFitted"));
    connect(m_useAsFitted, &QPushButton::clicked, this, [this] {
        if (m_fitParts)
            emit fitRequested(*m_fitParts);
    });
    m_fitNote = NoteLabel("marginFitNote", box);

    auto* form = new QFormLayout;
    form->addRow(tr("Crossover fc"), m_crossover);
    form->addRow(tr("Phase margin"), m_phaseMargin);
    form->addRow(tr("Gamma"), m_gamma);
    form->addRow(tr("T31"), m_t31);
    form->addRow(tr("T43"), m_t43);
    form->addRow(tr("Order"), m_order);
    form->addRow(tr("At f_PFD"), attenuationRow);
    form->addRow(tr("Locked parts"), m_lockedParts);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(form);
    layout->addWidget(m_useAsFitted, 0, Qt::AlignLeft);
    layout->addWidget(m_fitNote);
}

MarginInputs MarginPage::Defaults() const {
    MarginInputs defaults;
    defaults.crossoverHz = kDefaultCrossoverHz;
    defaults.phaseMarginDeg = kDefaultMarginDeg;
    if (m_analysis && std::isfinite(m_analysis->formula.crossoverHz) &&
        m_analysis->formula.crossoverHz > 0)
        // As the box shows it, so that what is designed for is what is on view.
        defaults.crossoverHz =
            std::round(m_analysis->formula.crossoverHz / kCrossoverStepHz) * kCrossoverStepHz;
    if (m_design)
        defaults.order = m_design->thirdOrder ? 3 : 2;
    return defaults;
}

void MarginPage::SetDesign(const std::optional<CalculatedDesign>& design,
                           const std::optional<analysis::DesignAnalysis>& analysis,
                           const analysis::AnalysisInputs& inputs) {
    m_design = design;
    m_analysis = design ? analysis : std::nullopt;
    m_series = inputs.series;
    m_noise = inputs.noise;
    m_marginThresholdDeg = inputs.marginThresholdDeg;
    if (!m_kept) {
        m_inputs = Defaults();
        FillInputs();
    }
    Design();
}

void MarginPage::SetNoiseInputs(const analysis::NoiseInputs& noise) {
    m_noise = noise;
    if (m_analysis)
        ShowFigures();
}

void MarginPage::SetInputs(const std::optional<MarginInputs>& margin) {
    m_kept = margin;
    m_inputs = margin ? *margin : Defaults();
    FillInputs();
    Design();
}

void MarginPage::FillInputs() {
    m_filling = true;
    m_crossover->setValue(m_inputs.crossoverHz / kHzPerKhz);
    m_phaseMargin->setValue(m_inputs.phaseMarginDeg);
    m_gamma->setValue(m_inputs.gamma);
    m_t31->setValue(m_inputs.t31);
    m_t43->setValue(m_inputs.t43);
    m_order->setCurrentIndex(m_order->findData(m_inputs.order));
    m_attenuationAsked->setChecked(m_inputs.spurAttenuationDb.has_value());
    if (m_inputs.spurAttenuationDb)
        m_attenuation->setValue(*m_inputs.spurAttenuationDb);
    QStringList locked;
    for (const analysis::LockedPart& part : m_inputs.lockedParts)
        locked << QStringLiteral("%1=%2").arg(QString::fromStdString(part.name),
                                              TypedQuantityText(part.value));
    m_lockedParts->setText(locked.join(QStringLiteral(", ")));
    EnableRatios();
    m_filling = false;
}

void MarginPage::AttenuationAsked(bool asked) {
    if (m_filling)
        return;
    if (asked) {
        // Starts from what the pole ratios on view give, to the digit rather than to the box's
        // tenth of a dB, so that ticking alone leaves a third order as it was.
        double start = m_attenuation->value();
        if (m_design)
            start = analysis::MarginSpurAttenuationDb(m_margin ? m_margin->inputs : m_inputs,
                                                      GainsOf(m_design->design),
                                                      m_design->design.RefFreq);
        m_filling = true;
        m_attenuation->setValue(start);
        m_filling = false;
        m_inputs.spurAttenuationDb = start;
    } else {
        m_inputs.spurAttenuationDb.reset();
    }
    InputsEdited();
}

void MarginPage::LockedPartsEdited() {
    if (m_filling)
        return;
    std::vector<analysis::LockedPart> locked;
    // "C1=2.2n, R3=4k7" as the list reader takes it, without the spaces.
    const QString text = m_lockedParts->text().simplified().remove(QLatin1Char(' '));
    if (!text.isEmpty()) {
        QString why;
        const auto parts = document::ReadFitList(text, why);
        if (!parts) {
            ShowStatus(m_status, tr("Locked parts: %1.").arg(why), true);
            return;
        }
        for (const auto& [name, value] : *parts)
            locked.push_back({name, value});
    }
    if (locked == m_inputs.lockedParts)
        return;
    m_inputs.lockedParts = std::move(locked);
    InputsEdited();
}

void MarginPage::EnableRatios() {
    // The fourth order's ratio means nothing below it, the third's nothing at the second.
    // An asked attenuation sets them.
    const bool free = !m_inputs.spurAttenuationDb;
    m_t31->setEnabled(m_inputs.order >= 3 && free);
    m_t43->setEnabled(m_inputs.order >= 4 && free);
    m_attenuationAsked->setEnabled(m_inputs.order >= 3);
    m_attenuation->setEnabled(m_inputs.order >= 3 && !free);
}

void MarginPage::InputsEdited() {
    m_kept = m_inputs;
    EnableRatios();
    Design();
    emit inputsEdited();
}

void MarginPage::Design() {
    m_margin.reset();
    m_fitParts.reset();
    m_marginFigures.reset();
    if (!m_design || !m_analysis) {
        ShowNothing(tr("No complete design yet: the margin design takes the main window's loop "
                       "gains once a Calculate there gives a filter."),
                    false);
        return;
    }
    const LoopGains gains = GainsOf(m_design->design);
    auto designed = analysis::DesignByMargin(m_inputs, gains, m_design->design.RefFreq);
    if (const auto* refusal = std::get_if<std::string>(&designed)) {
        ShowNothing(QString::fromStdString(*refusal), true);
        return;
    }
    m_margin = std::get<analysis::MarginDesign>(std::move(designed));
    FilterParts fit = m_margin->parts;
    if (m_series)
        for (const analysis::NamedPart& part : analysis::NamedParts(fit))
            analysis::SetPartValue(fit, part.name, NearestStandardValue(part.value, *m_series));
    m_fitParts = fit;
    m_marginFigures = analysis::AnalyseFigures(
        m_margin->parts, gains,
        analysis::ContextOf(m_design->design, m_design->phaseFrequencyDetector));

    ShowStatus(m_status,
               tr("A %1-order filter for a crossover of %2 with %3 of phase margin there, with "
                  "the main window's gains: Kd %4, Kvco %5, N = %6.")
                   .arg(orderName(m_inputs.order), HertzText(m_inputs.crossoverHz),
                        DegreesText(m_inputs.phaseMarginDeg),
                        QuantityText(gains.detectorGain, QStringLiteral("A/rad")),
                        QuantityText(gains.vcoGain, QStringLiteral("Hz/V")),
                        NumberText(gains.divideRatio)),
               false);
    ShowParts();
    ShowFigures();
    ShowFitNote();
    ShowChecks();
}

void MarginPage::ShowChecks() {
    if (!m_fitParts) {
        m_checks->clear();
        return;
    }
    analysis::BuiltLoopRequest request;
    request.design = m_design->design;
    request.phaseFrequencyDetector = m_design->phaseFrequencyDetector;
    request.exact = m_margin->parts;
    request.fitted = *m_fitParts;
    request.marginThresholdDeg = m_marginThresholdDeg;
    const auto checks = analysis::AnalyseBuiltLoop(request).checks;
    QStringList lines;
    for (const analysis::DesignCheck& check : checks)
        lines << QString::fromStdString(check.message);
    m_checks->setText(lines.isEmpty()
                          ? tr("Checks: the margin design's parts, as fitted, pass every check.")
                          : tr("Checks of the margin design's parts, as fitted:\n%1")
                                .arg(lines.join(QLatin1Char('\n'))));
}

void MarginPage::ShowNothing(const QString& message, bool fault) {
    ShowStatus(m_status, message, fault);
    m_parts->setRowCount(0);
    FitTableHeight(m_parts);
    m_seriesNote->clear();
    ShowFigures();
    ShowFitNote();
    ShowChecks();
}

void MarginPage::ShowParts() {
    const FilterParts& exact = m_margin->parts;
    const auto named = analysis::NamedParts(exact);
    m_parts->setRowCount(int(named.size()));
    for (int row = 0; row < int(named.size()); ++row) {
        const analysis::NamedPart& part = named[std::size_t(row)];
        const QString unit = PartUnit(part.name[0] == 'C');
        m_parts->setVerticalHeaderItem(row, new QTableWidgetItem(QString::fromLatin1(part.name)));
        SetFigureCell(m_parts, row, 0, QuantityText(part.value, unit));
        SetFigureCell(m_parts, row, 1,
                      QuantityText(analysis::PartValue(*m_fitParts, part.name), unit));
    }
    FitTableHeight(m_parts);
    m_seriesNote->setText(
        m_series ? tr("Series: rounded to %1, the Parts and figures page's series.")
                       .arg(SeriesText(*m_series))
                 : tr("Series: none is chosen on the Parts and figures page, so the parts are "
                      "fitted as designed."));
}

void MarginPage::ShowFigures() {
    ClearFigureCells(m_figures);
    if (!m_analysis)
        return;
    const bool noiseAnalysed = !analysis::NoiseInputsProblem(m_noise);
    const auto show = [&](int column, const LoopFigures& f, const FilterParts& parts) {
        SetFrequencyFigureCells(m_figures, kCrossoverRow, column, f.frequency, true);
        SetFigureCell(m_figures, kLockTimeRow, column, LockTimeText(f));
        SetFigureCell(m_figures, kSampledRow, column, SampledStableText(f));
        if (noiseAnalysed) {
            const analysis::NoiseFigures figures = analysis::IntegrateNoiseFigures(
                analysis::NoiseLoopOf(m_design->design, parts), m_noise);
            SetFigureCell(m_figures, kJitterRow, column, JitterText(figures.total.rmsJitterFs));
            SetFigureCell(m_figures, kPhaseErrorRow, column,
                          DegreesText(figures.total.rmsPhaseErrorDeg, 3));
            const auto& spur = figures.spursDbc[0];
            SetFigureCell(m_figures, kSpurRow, column,
                          spur ? QStringLiteral("%1 dBc").arg(*spur, 0, 'f', 1) : tr("none"));
        }
    };
    show(kWindowColumn, m_analysis->report.exact, m_analysis->exact);
    if (m_marginFigures)
        show(kMarginColumn, *m_marginFigures, m_margin->parts);
}

void MarginPage::ShowFitNote() {
    const bool lower =
        m_margin && m_design && m_margin->parts.order() < (m_design->thirdOrder ? 3 : 2);
    m_useAsFitted->setEnabled(m_fitParts && !lower);
    if (!m_fitParts)
        m_fitNote->clear();
    else if (lower)
        m_fitNote->setText(tr("The main window's design has R3 and C3 on its board, which a "
                              "second-order filter has not: choose the third or the fourth "
                              "order, or Calculate a second-order design to fit this one."));
    else if (sameParts(*m_fitParts, m_analysis->fitted))
        m_fitNote->setText(tr("These are the fitted parts now: every page analyses them."));
    else
        m_fitNote->setText(tr("Puts the series values in the Parts and figures page's fitted "
                              "column, for every page to analyse, until the next Calculate."));
}

} // namespace marrowick
