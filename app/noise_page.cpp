#include "app/noise_page.h"

#include "app/application_title.h"
#include "app/design_settings.h"
#include "app/loop_chart_view.h"
#include "app/page_helpers.h"
#include "charts/noise_charts.h"
#include "document/input_catalogue.h"
#include "document/pasted_table.h"
#include "document/profile_file.h"
#include "document/quantity_text.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace marrowick {

namespace {

using analysis::NoiseInputs;
using analysis::NoiseProfile;

/// The charts of this page share the window's height, so they may be lower than the other
/// pages' charts.
constexpr int kChartHeight = 180;

/// The least width of a figure's box.
constexpr int kBoxWidth = 64;

/// A figure with four significant digits, whole numbers from 1000 on; a dash where it is none.
QString figureText(double value) {
    if (!std::isfinite(value))
        return kNoValue;
    return std::fabs(value) >= 1000 ? QString::number(value, 'f', 0)
                                    : QString::number(value, 'g', 4);
}

} // namespace

/// A phase-noise profile as two columns, offset and level, that takes a paste of spreadsheet
/// lines from its current row down.
class ProfileTable : public QTableWidget {
public:
    ProfileTable(const char* name, std::function<void()> edited, QWidget* parent)
        : QTableWidget(0, 2, parent)
        , m_edited(std::move(edited)) {
        setObjectName(QString::fromLatin1(name));
        setHorizontalHeaderLabels({tr("Offset (Hz)"), tr("dBc/Hz")});
        horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize());
        setToolTip(tr("Offsets rising, as 100, 10k or 1M; paste lines from a spreadsheet with "
                      "Ctrl+V."));
        connect(this, &QTableWidget::itemChanged, this, [this] { m_edited(); });
    }

    /// Shows `profile`; tells no one.
    void Show(const NoiseProfile& profile) {
        const QSignalBlocker blocker(this);
        setRowCount(int(profile.size()));
        for (int row = 0; row < rowCount(); ++row) {
            const QStringList texts = document::ProfileRowTexts(profile[std::size_t(row)]);
            setItem(row, 0, cell(texts[0]));
            setItem(row, 1, cell(texts[1]));
        }
    }

    /// The profile the rows hold, blank rows left out; on a row that is not two numbers, a
    /// sentence for the user naming it.
    std::optional<NoiseProfile> Read(const QString& name, QString& problem) const {
        NoiseProfile profile;
        for (int row = 0; row < rowCount(); ++row) {
            const QString offset = textAt(row, 0), level = textAt(row, 1);
            if (offset.isEmpty() && level.isEmpty())
                continue;
            const auto point = document::ReadProfileRow(offset, level);
            if (!point) {
                problem = tr("Row %1 of the %2 profile needs an offset and a level, as 10k and "
                             "-120.")
                              .arg(row + 1)
                              .arg(name);
                return std::nullopt;
            }
            profile.push_back(*point);
        }
        return profile;
    }

    void AddRow() {
        const int row = currentRow() < 0 ? rowCount() : currentRow() + 1;
        insertRow(row);
        setCurrentCell(row, 0);
    }

    void RemoveRows() {
        QList<int> rows;
        for (const QModelIndex& index : selectionModel()->selectedIndexes())
            if (!rows.contains(index.row()))
                rows.append(index.row());
        if (rows.isEmpty() && currentRow() >= 0)
            rows.append(currentRow());
        if (rows.isEmpty())
            return;
        std::sort(rows.begin(), rows.end(), std::greater<>());
        {
            const QSignalBlocker blocker(this);
            for (const int row : rows)
                removeRow(row);
        }
        m_edited();
    }

    /// Spreadsheet lines in place of the rows from the current one down, more rows where they
    /// run past the last.
    void Paste(const QString& text) {
        const QList<QStringList> rows = document::PastedRows(text);
        if (rows.isEmpty())
            return;
        const int first = std::max(currentRow(), 0);
        {
            const QSignalBlocker blocker(this);
            setRowCount(std::max(rowCount(), first + int(rows.size())));
            for (int r = 0; r < int(rows.size()); ++r) {
                const QStringList& cells = rows[r];
                setItem(first + r, 0, cell(cells.value(0)));
                setItem(first + r, 1, cell(cells.value(1)));
            }
        }
        setCurrentCell(first + int(rows.size()) - 1, 0);
        m_edited();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Paste)) {
            Paste(QApplication::clipboard()->text());
            return;
        }
        QTableWidget::keyPressEvent(event);
    }

private:
    static QTableWidgetItem* cell(const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return item;
    }

    QString textAt(int row, int column) const {
        const QTableWidgetItem* it = item(row, column);
        return it ? it->text().trimmed() : QString();
    }

    std::function<void()> m_edited;
};

NoisePage::NoisePage(QWidget* parent)
    : QWidget(parent) {
    QWidget* inputs = BuildInputs();
    QWidget* results = BuildResults();
    LayInputsBesideResults(this, inputs, results, 4);

    FillInputs();
    SetDesign(std::nullopt, std::nullopt);
}

NoisePage::~NoisePage() = default;

bool NoisePage::ImportProfile(ProfileTable* table, const QString& title) {
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Import %1").arg(title), settings::StartFolder(),
                                     tr("Phase noise (*.csv *.txt *.dat *.tsv);;All files (*)"));
    if (path.isEmpty())
        return false;
    QFile file(path);
    QString error;
    std::optional<NoiseProfile> profile;
    // A profile is a few thousand lines at most: a larger file is no profile.
    constexpr qint64 kLargestProfileFile = 16 << 20;
    if (!file.open(QIODevice::ReadOnly))
        error = file.errorString();
    else if (file.size() > kLargestProfileFile)
        error = tr("it is larger than a profile can be");
    else
        profile = document::ReadProfileFile(QString::fromUtf8(file.readAll()), error);
    if (!profile) {
        QMessageBox box(QMessageBox::Warning, ApplicationTitle(),
                        tr("The phase noise in %1 can't be imported: %2")
                            .arg(QDir::toNativeSeparators(path), error),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("noiseImportRefused"));
        box.exec();
        return false;
    }
    table->Show(*profile);
    return true;
}

QWidget* NoisePage::BuildInputs() {
    auto* page = new QWidget;
    const auto edited = [this] {
        InputsEdited();
    };
    m_reference = new ProfileTable("noiseReferenceTable", edited, page);
    m_vco = new ProfileTable("noiseVcoTable", edited, page);

    const auto lineBox = [&](const char* name, const QString& tip) {
        QLineEdit* box = NumberBox(name, tip, page);
        connect(box, &QLineEdit::textEdited, this, &NoisePage::InputsEdited);
        return box;
    };
    m_referenceHz = lineBox("noiseReferenceHz",
                            tr("The reference oscillator's frequency, at which its profile is "
                               "given, as 10M; empty: the phase detector's (no R divider)."));
    m_fom = lineBox("noiseFom", tr("The chip's flat noise floor normalised to 1 Hz at the phase "
                                   "detector and N = 1, as -226."));
    m_fomFlicker = lineBox("noiseFomFlicker", tr("The chip's flicker noise normalised to a 1 GHz "
                                                 "output at 10 kHz offset, as -120."));
    m_temperature = lineBox("noiseTemperature", tr("The filter resistors' temperature, kelvin."));
    m_leakage = lineBox("noiseLeakage", tr("The charge pump's steady leakage out of the filter."));
    m_mismatch = lineBox("noiseMismatch", tr("(I_up - I_down) / Icp."));
    m_resetPulse =
        lineBox("noiseResetPulse", tr("How long the detector keeps both pumps on after the later "
                                      "edge."));
    m_bandLow = lineBox("noiseBandLow", tr("The lowest offset integrated, as 1k."));
    m_bandHigh = lineBox("noiseBandHigh", tr("The highest offset integrated, as 10M."));

    const auto profileBox = [&](const QString& title, ProfileTable* table) {
        auto* box = new QGroupBox(title, page);
        auto* add = new QPushButton(tr("Add row"), box);
        add->setObjectName(table->objectName() + QStringLiteral("Add"));
        connect(add, &QPushButton::clicked, table, &ProfileTable::AddRow);
        auto* remove = new QPushButton(tr("Remove"), box);
        remove->setObjectName(table->objectName() + QStringLiteral("Remove"));
        connect(remove, &QPushButton::clicked, table, &ProfileTable::RemoveRows);
        auto* import = new QPushButton(tr("Import..."), box);
        import->setObjectName(table->objectName() + QStringLiteral("Import"));
        connect(import, &QPushButton::clicked, this, [this, table, title] {
            if (ImportProfile(table, title))
                InputsEdited();
        });
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(add);
        buttons->addWidget(remove);
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(table, 1);
        layout->addLayout(buttons);
        // Below the others: beside them the page would be wider than the window allows.
        layout->addWidget(import);
        return std::pair(box, layout);
    };
    // The noise's captions are the catalogue's, which its problems name them by.
    const auto label = [](const char* key, bool highEnd = false) {
        return document::WindowLabel(document::InputGroup::Noise, key, highEnd);
    };
    auto [referenceBox, referenceLayout] = profileBox(label("reference"), m_reference);
    auto* referenceHz = new QHBoxLayout;
    referenceHz->addWidget(new QLabel(tr("At (Hz)"), page));
    referenceHz->addWidget(m_referenceHz, 1);
    m_referenceDivider = new QLabel(page);
    m_referenceDivider->setObjectName(QStringLiteral("noiseReferenceDivider"));
    m_referenceDivider->setToolTip(tr("The reference divider R = the oscillator's frequency / "
                                      "Fref: the oscillator's noise is 20 log10 R lower at the "
                                      "detector."));
    referenceHz->addWidget(m_referenceDivider);
    referenceLayout->addLayout(referenceHz);
    auto [vcoBox, vcoLayout] = profileBox(label("vco"), m_vco);
    auto* vcoNote = new QLabel(tr("At the output"), page);
    vcoNote->setMinimumHeight(m_referenceHz->sizeHint().height());
    vcoLayout->addWidget(vcoNote);
    auto* profiles = new QHBoxLayout;
    profiles->addWidget(referenceBox);
    profiles->addWidget(vcoBox);

    QGroupBox* chipBox = BoxPairsGroup(tr("PLL chip, charge pump, filter and band"),
                                       {{label("fom_dbc_hz"), m_fom},
                                        {label("fom_flicker_dbc_hz"), m_fomFlicker},
                                        {label("leakage_na"), m_leakage},
                                        {label("mismatch_percent"), m_mismatch},
                                        {label("reset_pulse_ns"), m_resetPulse},
                                        {label("temperature_k"), m_temperature},
                                        {label("band_hz"), m_bandLow},
                                        {label("band_hz", true), m_bandHigh}},
                                       kBoxWidth, page);

    m_status = NoteLabel("noiseStatus", page);

    m_figures = FigureTable("noiseFiguresTable", 0,
                            {tr("Phase (\u00b0 rms)"), tr("Jitter (fs rms)")}, page);
    auto* figuresBox = new QGroupBox(tr("Integrated over the band (fitted parts)"), page);
    auto* figuresLayout = new QVBoxLayout(figuresBox);
    figuresLayout->addWidget(m_figures);

    m_spurs = FigureTable("noiseSpursTable",
                          {tr("1 \u00d7 f_PFD"), tr("2 \u00d7 f_PFD"), tr("3 \u00d7 f_PFD")},
                          {tr("Offset"), tr("Level")}, page);
    auto* spursBox = new QGroupBox(tr("Reference spurs (leakage and mismatch)"), page);
    auto* spursLayout = new QVBoxLayout(spursBox);
    spursLayout->addWidget(m_spurs);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(profiles, 1);
    layout->addWidget(chipBox);
    layout->addWidget(m_status);
    layout->addWidget(figuresBox);
    layout->addWidget(spursBox);
    return page;
}

QWidget* NoisePage::BuildResults() {
    auto* results = new QSplitter(Qt::Vertical);
    m_phaseNoise = new LoopChartView(results);
    m_phaseNoise->setObjectName(QStringLiteral("chartPhaseNoise"));
    m_phaseNoise->SetMinimumChartHeight(kChartHeight);

    auto* sweep = new QWidget(results);
    m_jitterSweep = new LoopChartView(sweep);
    m_jitterSweep->setObjectName(QStringLiteral("chartJitterSweep"));
    m_jitterSweep->SetMinimumChartHeight(kChartHeight);
    m_optimum = NoteLabel("noiseOptimum", sweep);
    m_optimum->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(sweep);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_jitterSweep, 1);
    layout->addWidget(m_optimum);

    results->addWidget(m_phaseNoise);
    results->addWidget(sweep);
    results->setStretchFactor(0, 3);
    results->setStretchFactor(1, 2);
    results->setChildrenCollapsible(false);
    return results;
}

void NoisePage::SetDesign(const std::optional<CalculatedDesign>& design,
                          const std::optional<analysis::DesignAnalysis>& analysis) {
    m_design = design;
    m_analysis = analysis;
    m_referenceHz->setPlaceholderText(
        m_analysis ? tr("%1, the PFD's").arg(HertzText(m_design->design.RefFreq))
                   : tr("the PFD's"));
    Analyse();
}

void NoisePage::SetInputs(const analysis::NoiseInputs& inputs) {
    m_inputs = inputs;
    m_readProblem.clear();
    FillInputs();
    Analyse();
}

void NoisePage::FillInputs() {
    m_filling = true;
    m_reference->Show(m_inputs.reference);
    m_vco->Show(m_inputs.vco);
    m_referenceHz->setText(m_inputs.referenceHz ? TypedQuantityText(*m_inputs.referenceHz)
                                                : QString());
    m_fom->setText(TypedNumberText(m_inputs.fomDbcHz));
    m_fomFlicker->setText(TypedNumberText(m_inputs.fomFlickerDbcHz));
    m_temperature->setText(TypedNumberText(m_inputs.temperatureK));
    m_leakage->setText(TypedNumberText(m_inputs.leakageNa));
    m_mismatch->setText(TypedNumberText(m_inputs.mismatchPercent));
    m_resetPulse->setText(TypedNumberText(m_inputs.resetPulseNs));
    m_bandLow->setText(TypedQuantityText(m_inputs.bandLowHz));
    m_bandHigh->setText(TypedQuantityText(m_inputs.bandHighHz));
    m_filling = false;
}

void NoisePage::InputsEdited() {
    if (m_filling)
        return;
    NoiseInputs read = m_inputs;
    QString problem;
    const auto profile = [&](ProfileTable* table, const QString& name, NoiseProfile& into) {
        if (!problem.isEmpty())
            return;
        if (auto points = table->Read(name, problem))
            into = std::move(*points);
    };
    profile(m_reference, tr("reference"), read.reference);
    profile(m_vco, tr("VCO"), read.vco);
    const struct {
        QLineEdit* box;
        double NoiseInputs::*field;
        const char* what;
        const char* unit;
    } kBoxes[] = {
        {m_fom, &NoiseInputs::fomDbcHz, "The figure of merit", "dBc/Hz"},
        {m_fomFlicker, &NoiseInputs::fomFlickerDbcHz, "The flicker figure of merit", "dBc/Hz"},
        {m_temperature, &NoiseInputs::temperatureK, "The temperature", "K"},
        {m_leakage, &NoiseInputs::leakageNa, "The leakage", "nA"},
        {m_mismatch, &NoiseInputs::mismatchPercent, "The mismatch", "%"},
        {m_resetPulse, &NoiseInputs::resetPulseNs, "The reset pulse", "ns"},
        {m_bandLow, &NoiseInputs::bandLowHz, "The band's start", "Hz"},
        {m_bandHigh, &NoiseInputs::bandHighHz, "The band's end", "Hz"},
    };
    for (const auto& b : kBoxes) {
        if (!problem.isEmpty())
            break;
        if (const auto value = ReadTypedQuantity(b.box->text(), QString::fromLatin1(b.unit)))
            read.*b.field = *value;
        else
            problem = tr("%1 \"%2\" is not a number.").arg(tr(b.what), b.box->text());
    }
    if (problem.isEmpty()) {
        if (m_referenceHz->text().trimmed().isEmpty())
            read.referenceHz.reset();
        else if (const auto hz = ReadTypedQuantity(m_referenceHz->text(), QStringLiteral("Hz")))
            read.referenceHz = *hz;
        else
            problem = tr("The reference oscillator's frequency \"%1\" is not a value: write it "
                         "as 10M, or leave it empty for the phase detector's.")
                          .arg(m_referenceHz->text());
    }
    m_readProblem = problem;
    if (problem.isEmpty()) {
        m_inputs = std::move(read);
        emit inputsEdited();
    }
    Analyse();
}

void NoisePage::ShowReferenceDivider() {
    if (!m_design) {
        m_referenceDivider->setText(tr("R = ?"));
        return;
    }
    m_referenceDivider->setText(tr("R = %1").arg(
        analysis::ReferenceDivider(m_inputs, m_design->design.RefFreq), 0, 'g', 6));
}

void NoisePage::Analyse() {
    ShowReferenceDivider();
    m_noise.reset();
    m_loop.reset();
    m_sweepStale = true;
    if (sweeping())
        m_sweepAgain = true;
    if (!m_design || !m_analysis) {
        ShowNothing(tr("No complete design yet: the noise follows the main window once a "
                       "Calculate there gives a filter."),
                    false);
        return;
    }
    if (!m_readProblem.isEmpty()) {
        ShowNothing(m_readProblem, true);
        return;
    }
    if (const auto problem = analysis::NoiseInputsProblem(m_inputs)) {
        ShowNothing(QString::fromStdString(*problem), true);
        return;
    }
    m_loop = analysis::NoiseLoopOf(m_design->design, m_analysis->fitted);
    m_noise = analysis::AnalyseNoise(*m_loop, m_inputs);
    ShowStatus(m_status,
               tr("Output %1, phase detector %2: the noise is integrated from %3 to %4.")
                   .arg(HertzText(m_loop->outputHz), HertzText(m_loop->phaseDetectorHz),
                        HertzText(m_inputs.bandLowHz), HertzText(m_inputs.bandHighHz)),
               false);
    ShowFigures();
    ShowSpurs();
    m_chartStale = true;
    if (isVisible()) {
        ShowCharts();
        StartSweep();
    }
    ShowSweep();
}

void NoisePage::ShowNothing(const QString& message, bool fault) {
    ShowStatus(m_status, message, fault);
    for (QTableWidget* table : {m_figures, m_spurs})
        ClearFigureCells(table);
    m_chartStale = false;
    m_phaseNoise->ShowEmpty(tr("Output phase noise"));
    m_sweep.reset();
    m_jitterSweep->ShowEmpty(tr("Integrated jitter against loop bandwidth"));
    m_optimum->clear();
}

void NoisePage::ShowFigures() {
    const auto& parts = m_noise->contributions;
    m_figures->setRowCount(int(parts.size()) + 1);
    const auto largest =
        std::max_element(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
            return a.integrated.rmsJitterFs < b.integrated.rmsJitterFs;
        });
    const QColor marked(0xff, 0xe8, 0xa8);
    for (int row = 0; row <= int(parts.size()); ++row) {
        const bool total = row == int(parts.size());
        const analysis::IntegratedNoise& figures =
            total ? m_noise->integrated : parts[std::size_t(row)].integrated;
        const bool isLargest = !total && parts.begin() + row == largest;
        QString title =
            total
                ? tr("Total")
                : QString::fromUtf8(
                      analysis::NoiseSourceTitle(parts[std::size_t(row)].source).data(),
                      qsizetype(analysis::NoiseSourceTitle(parts[std::size_t(row)].source).size()));
        if (isLargest)
            title += tr("  \u25c0 largest");
        auto* header = new QTableWidgetItem(title);
        QFont font = header->font();
        font.setBold(total || isLargest);
        header->setFont(font);
        m_figures->setVerticalHeaderItem(row, header);
        SetFigureCell(m_figures, row, 0, figureText(figures.rmsPhaseErrorDeg));
        SetFigureCell(m_figures, row, 1, figureText(figures.rmsJitterFs));
        for (int column = 0; column < 2; ++column) {
            QTableWidgetItem* item = m_figures->item(row, column);
            item->setFont(font);
            if (isLargest) {
                item->setBackground(marked);
                item->setToolTip(tr("The largest contribution"));
            }
        }
    }
    m_figures->resizeRowsToContents();
    FitTableHeight(m_figures);
}

void NoisePage::ShowSpurs() {
    for (int k = 0; k < 3; ++k) {
        SetFigureCell(m_spurs, k, 0, HertzText((k + 1) * m_loop->phaseDetectorHz));
        const auto& spur = m_noise->spursDbc[std::size_t(k)];
        SetFigureCell(m_spurs, k, 1,
                      spur && std::isfinite(*spur) ? FixedText(*spur, QStringLiteral("dBc"))
                                                   : tr("none"));
    }
}

void NoisePage::ShowCharts() {
    if (!m_chartStale || !m_noise)
        return;
    m_phaseNoise->SetChart(charts::PhaseNoiseChart(*m_noise, m_inputs));
    // The page's CSV is the spectrum a column a source, as the tool writes it.
    const auto noise = std::make_shared<analysis::NoiseAnalysis>(*m_noise);
    m_phaseNoise->SetCsvWriter([noise] { return charts::PhaseNoiseCsv(*noise); });
    m_chartStale = false;
}

void NoisePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_chartStale)
        LayOutNow(this);
    ShowCharts();
    StartSweep();
}

void NoisePage::StartSweep() {
    if (!m_sweepStale || !m_noise)
        return;
    if (sweeping()) {
        m_sweepAgain = true;
        return;
    }
    m_sweepAgain = false;
    m_background.Start(
        [design = m_design->design, thirdOrder = m_design->thirdOrder,
         detector = m_design->detectorType, inputs = m_inputs](const RunControl&) {
            return analysis::SweepLoopBandwidth(design, thirdOrder, detector, inputs);
        },
        [this](analysis::BandwidthSweep sweep) { SweepDone(std::move(sweep)); });
    ShowSweep();
}

void NoisePage::SweepDone(analysis::BandwidthSweep sweep) {
    if (m_sweepAgain || !m_noise) {
        m_sweepAgain = false;
        if (isVisible())
            StartSweep();
        return;
    }
    m_sweep = std::move(sweep);
    m_sweepStale = false;
    m_jitterSweep->SetChart(charts::JitterSweepChart(*m_sweep, m_analysis->formula.bandwidth3dBHz));
    ShowSweep();
    emit sweepShown();
}

void NoisePage::ShowSweep() {
    if (!m_noise) {
        m_optimum->clear();
        return;
    }
    const QString s = QStringLiteral("s");
    const auto row = [](const QString& title, const QStringList& cells) {
        QString html = QStringLiteral("<tr><td><b>%1</b></td>").arg(title);
        for (const QString& cell : cells)
            html += QStringLiteral("<td align=\"right\">&nbsp;&nbsp;%1</td>").arg(cell);
        return html + QStringLiteral("</tr>");
    };
    QString best;
    if (m_sweepStale)
        best = row(tr("Least jitter"), {tr("sweeping the loop bandwidth...")});
    else if (!m_sweep || !m_sweep->optimum)
        best = row(tr("Least jitter"), {tr("no bandwidth of the sweep could be designed")});
    else {
        const analysis::BandwidthPoint& p = m_sweep->points[*m_sweep->optimum];
        best = row(
            m_sweep->optimumAtEdge ? tr("Least jitter (exact parts), at the sweep's edge")
                                   : tr("Least jitter (exact parts)"),
            {HertzText(p.bandwidth3dBHz) + tr(" (%1 \u00d7)").arg(QString::number(p.scale, 'f', 2)),
             JitterText(p.integrated.rmsJitterFs), LockTimeText(p.lockTimeS),
             QuantityText(p.formulaLockTimeS, s)});
    }
    const auto& formula = m_analysis->formula;
    // The fitted loop's own bandwidth, beside its own jitter and lock time.
    const auto& fitted = m_analysis->report.fitted.frequency;
    const QString own = row(tr("This design (fitted parts)"),
                            {fitted ? HertzText(fitted->bandwidth3dBHz) : kNoValue,
                             JitterText(m_noise->integrated.rmsJitterFs),
                             LockTimeText(m_analysis->report.fitted.lockTimeS),
                             QuantityText(formula.lockTimeS, s)});
    const QString heading = QStringLiteral("<tr><td></td>") +
                            tr("<th align=\"right\">&nbsp;&nbsp;-3 dB bandwidth</th><th "
                               "align=\"right\">&nbsp;&nbsp;RMS "
                               "jitter</th><th align=\"right\">&nbsp;&nbsp;Lock time</th><th "
                               "align=\"right\">&nbsp;&nbsp;formulas' lock time</th>") +
                            QStringLiteral("</tr>");
    m_optimum->setText(QStringLiteral("<table>") + heading + best + own +
                       QStringLiteral("</table>"));
}

} // namespace marrowick
