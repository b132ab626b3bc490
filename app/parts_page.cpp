/*
 * Shows a design's parts and the figures of its loop in four tables, and passes the user's changes
 * on as signals. Show keeps a copy of the part rows and refills the tables; ShowNothing empties
 * them. A value typed into the fitted column is read and emitted, but the kept rows change only
 * when Show or ShowNothing is called next. m_showing is held while the page itself writes to the
 * parts table, so that those writes are not taken for edits.
 */
#include "app/parts_page.h"

#include "app/page_helpers.h"
#include "document/analysis_settings.h"
#include "document/quantity_text.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace marrowick {

namespace {

using analysis::LoopFigures;

/// The series the list offers after "Exact", in its order.
constexpr ESeries kSeries[] = {ESeries::E6,  ESeries::E12, ESeries::E24,
                               ESeries::E48, ESeries::E96, ESeries::E192};

// The one column that can be typed into. It must stay the place of the "Fitted" heading, and
// ShowParts locks the two columns before it.
constexpr int kFittedColumn = 2;

// A blank box gives an empty optional without being parsed, and text that ReadQuantity rejects
// gives the same, so callers cannot tell the two apart.
std::optional<double> gainIn(const QLineEdit* box) {
    return box->text().trimmed().isEmpty() ? std::nullopt : ReadQuantity(box->text());
}

QString gainText(const std::optional<double>& gain) {
    // Seventeen significant digits are enough to identify any double, so the text does not round
    // the gain. 12e6 is written as 12000000, without a prefix.
    return gain ? QString::number(*gain, 'g', 17) : QString();
}

} // namespace

// Creates the widgets once; later calls only refill them. The parts table starts without rows
// because their number depends on the design, while the other three have fixed rows that the Show
// functions address by number.
PartsPage::PartsPage(QWidget* parent)
    : QWidget(parent) {
    m_series = new QComboBox(this);
    m_series->setObjectName(QStringLiteral("seriesList"));
    m_series->addItem(tr("Exact"));
    for (const ESeries series : kSeries)
        m_series->addItem(SeriesText(series));
    // Connected after the list is filled: adding the first item makes it the current one, which
    // would otherwise already announce a choice.
    connect(m_series, &QComboBox::currentIndexChanged, this, &PartsPage::seriesChosen);

    // Not a figure table: its fitted column is typed into.
    m_parts = new QTableWidget(0, 3, this);
    m_parts->setObjectName(QStringLiteral("partsTable"));
    m_parts->setHorizontalHeaderLabels({tr("Designed"), tr("Series"), tr("Fitted")});
    m_parts->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_parts->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_parts->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // This signal comes for the page's own writes as well as for typing, so FittedEdited has to
    // tell them apart by m_showing.
    connect(m_parts, &QTableWidget::itemChanged, this, &PartsPage::FittedEdited);
    m_reset = new QPushButton(tr("Fitted = series"), this);
    m_reset->setObjectName(QStringLiteral("resetFitted"));
    connect(m_reset, &QPushButton::clicked, this, &PartsPage::resetRequested);
    m_partsNote = NoteLabel("partsNote", this);

    auto* partsBox = new QGroupBox(tr("Parts"), this);
    auto* seriesRow = new QHBoxLayout;
    seriesRow->addWidget(new QLabel(tr("Series"), this));
    seriesRow->addWidget(m_series);
    seriesRow->addStretch();
    seriesRow->addWidget(m_reset);
    auto* partsLayout = new QVBoxLayout(partsBox);
    partsLayout->addLayout(seriesRow);
    partsLayout->addWidget(m_parts);
    partsLayout->addWidget(m_partsNote);

    // Rows 0 to 3 stand in the order SetFrequencyFigureCells writes them, and ShowFigures fills
    // rows 4 and 5 by number, so a row added here must be added there too.
    m_figures =
        FigureTable("figuresTable",
                    {tr("0 dB crossover"), tr("Phase margin"), tr("-3 dB bandwidth"),
                     tr("Closed-loop peaking"), tr("Lock time"), tr("Lock time / window's")},
                    {tr("Design formulas"), tr("Exact parts"), tr("Fitted parts")}, this);
    auto* figuresBox = new QGroupBox(tr("Figures"), this);
    auto* figuresLayout = new QVBoxLayout(figuresBox);
    figuresLayout->addWidget(m_figures);
    auto* figuresNote = new QLabel(
        tr("Design formulas: the main window's own numbers. Exact and fitted parts: the filter "
           "network as built, with the lock time for the window's jump to within its allowed "
           "frequency error."),
        this);
    figuresNote->setWordWrap(true);
    figuresLayout->addWidget(figuresNote);

    m_sampled = FigureTable("sampledTable",
                            {tr("Stable"), tr("Largest closed-loop pole |z|"), tr("Phase margin")},
                            {tr("Exact parts"), tr("Fitted parts")}, this);
    m_sampledNote = NoteLabel("sampledNote", this);
    auto* sampledBox =
        new QGroupBox(tr("Sampled loop (the detector acts once a reference period)"), this);
    auto* sampledLayout = new QVBoxLayout(sampledBox);
    sampledLayout->addWidget(m_sampled);
    sampledLayout->addWidget(m_sampledNote);

    m_vcoGainAtStart = new QLineEdit(this);
    m_vcoGainAtStart->setObjectName(QStringLiteral("vcoGainAtStart"));
    m_vcoGainAtStop = new QLineEdit(this);
    m_vcoGainAtStop->setObjectName(QStringLiteral("vcoGainAtStop"));
    for (QLineEdit* box : {m_vcoGainAtStart, m_vcoGainAtStop}) {
        box->setToolTip(tr("Kvco in Hz/V with a prefix (\"12M\"); empty: the main window's."));
        connect(box, &QLineEdit::editingFinished, this, &PartsPage::vcoGainsEdited);
    }
    // The frequency figures start at row 2 and take three rows without the peaking, which puts the
    // lock time in row 5; ShowBandEnds counts on this order.
    m_bandEnds = FigureTable("bandTable",
                             {tr("Divide ratio N"), tr("Kvco"), tr("0 dB crossover"),
                              tr("Phase margin"), tr("-3 dB bandwidth"), tr("Lock time")},
                             {tr("At Freq_start"), tr("At Freq_stop")}, this);
    auto* bandBox = new QGroupBox(tr("Across the band (fitted parts)"), this);
    auto* gains = new QFormLayout;
    gains->addRow(document::WindowLabel(document::InputGroup::Entry,
                                        document::settings_keys::kVcoGainAtStart),
                  m_vcoGainAtStart);
    gains->addRow(
        document::WindowLabel(document::InputGroup::Entry, document::settings_keys::kVcoGainAtStop),
        m_vcoGainAtStop);
    auto* bandLayout = new QVBoxLayout(bandBox);
    bandLayout->addLayout(gains);
    bandLayout->addWidget(m_bandEnds);

    auto* contents = new QWidget(this);
    auto* grid = new QGridLayout(contents);
    grid->addWidget(partsBox, 0, 0);
    grid->addWidget(figuresBox, 0, 1);
    grid->addWidget(sampledBox, 1, 0);
    grid->addWidget(bandBox, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Row 2 holds nothing and takes the spare height, which keeps the groups together at the top.
    grid->setRowStretch(2, 1);
    LayScrolled(this, contents);
}

// The kept rows go first: FittedEdited checks an item's row against them, so with none left no
// edit can reach a part. The parts table loses its rows, while the other three keep theirs and
// show dashes. The series list and the gain boxes stay as the user left them.
void PartsPage::ShowNothing() {
    m_rows.clear();
    m_showing = true;
    m_parts->setRowCount(0);
    m_showing = false;
    m_partsNote->clear();
    for (QTableWidget* table : {m_figures, m_sampled, m_bandEnds})
        ClearFigureCells(table);
    m_sampledNote->clear();
}

void PartsPage::Show(const analysis::DesignAnalysis& analysis) {
    // Must come before ShowParts, which reads the kept rows and not the analysis. The copy
    // outlives this call because FittedEdited later needs a part's name and its last fitted value.
    m_rows = analysis.parts;
    ShowParts();
    ShowFigures(analysis);
    ShowSampled(analysis);
    ShowBandEnds(analysis);
}

void PartsPage::ShowParts() {
    // Without this flag, each fitted value written below would reach FittedEdited and go out as if
    // the user had typed it.
    m_showing = true;
    m_parts->setRowCount(int(m_rows.size()));
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const analysis::PartRow& row = m_rows[std::size_t(r)];
        m_parts->setVerticalHeaderItem(r, new QTableWidgetItem(QString::fromStdString(row.name)));
        const QString unit = PartUnit(row.capacitor);
        SetFigureCell(m_parts, r, 0, QuantityText(row.designed, unit));
        SetFigureCell(m_parts, r, 1, QuantityText(row.series, unit));
        SetFigureCell(m_parts, r, kFittedColumn, QuantityText(row.fitted, unit),
                      tr("Type the part fitted: \"2.2n\", \"4k7\", \"1.1k\"."));
        // SetFigureCell has just made new items, which are editable by default, so these two
        // columns are locked again at each refill.
        for (const int column : {0, 1}) {
            QTableWidgetItem* item = m_parts->item(r, column);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        }
        QTableWidgetItem* fitted = m_parts->item(r, kFittedColumn);
        QFont font = fitted->font();
        // Bold marks the rows whose fittedGiven is set. Changing the font counts as an item change
        // too, so it has to happen before m_showing is cleared.
        font.setBold(row.fittedGiven);
        fitted->setFont(font);
    }
    m_showing = false;
    // The rows here take their height from their contents, so the table can be fitted only after
    // the cells are filled.
    FitTableHeight(m_parts);
    m_partsNote->setText(tr("The analysis uses the fitted column; type a part you already have "
                            "there. \"Fitted = series\", and every new Calculate, put the series "
                            "values back."));
}

// Column 0 takes the formulas' figures, and loops[c] goes to column c + 1: exact parts in 1,
// fitted parts in 2. The formula column has dashes for the peaking and for the lock time ratio,
// which is taken against the formulas themselves.
void PartsPage::ShowFigures(const analysis::DesignAnalysis& a) {
    const LoopFigures* loops[] = {&a.report.exact, &a.report.fitted};
    SetFigureCell(m_figures, 0, 0, HertzText(a.formula.crossoverHz));
    SetFigureCell(m_figures, 1, 0, DegreesText(a.formula.phaseMarginDeg));
    SetFigureCell(m_figures, 2, 0, HertzText(a.formula.bandwidth3dBHz));
    SetFigureCell(m_figures, 3, 0, kNoValue);
    SetFigureCell(m_figures, 4, 0, QuantityText(a.formula.lockTimeS, QStringLiteral("s")));
    SetFigureCell(m_figures, 5, 0, kNoValue);
    for (int c = 0; c < 2; ++c) {
        const LoopFigures& f = *loops[c];
        SetFrequencyFigureCells(m_figures, 0, c + 1, f.frequency, true);
        SetFigureCell(m_figures, 4, c + 1, LockTimeText(f));
        const auto ratio = analysis::LockTimeRatio(f, a.formula);
        // A ratio of 1.25 is shown as 1.250 with a times sign; where there is no ratio the cell
        // gets a dash.
        SetFigureCell(m_figures, 5, c + 1,
                      ratio ? QString::number(*ratio, 'f', 3) + QStringLiteral(" \u00d7")
                            : kNoValue);
    }
}

void PartsPage::ShowSampled(const analysis::DesignAnalysis& a) {
    // For other detectors the whole table is dashed and the sampled figures are not read, so
    // nothing from an earlier design stays on show.
    if (!a.phaseFrequencyDetector) {
        ClearFigureCells(m_sampled);
        m_sampledNote->setText(tr("Does not apply: only the phase-frequency detector's charge "
                                  "pump acts in pulses once a reference period."));
        return;
    }
    m_sampledNote->setText(
        tr("The loop in discrete time: the charge of each reference edge shows from the next."));
    const LoopFigures* loops[] = {&a.report.exact, &a.report.fitted};
    for (int c = 0; c < 2; ++c) {
        const auto& s = loops[c]->sampled;
        SetFigureCell(m_sampled, 0, c, SampledStableText(*loops[c]));
        // A discrete loop is stable while its poles lie inside |z| = 1. Five decimals keep a pole
        // of 0.99996 apart from that limit, where three would show 1.000.
        SetFigureCell(m_sampled, 1, c, s ? QString::number(s->maxPoleMagnitude, 'f', 5) : kNoValue);
        SetFigureCell(m_sampled, 2, c, s ? DegreesText(s->phaseMarginDeg) : kNoValue);
    }
}

void PartsPage::ShowBandEnds(const analysis::DesignAnalysis& a) {
    // The order must match the headings: column 0 is Freq_start and column 1 is Freq_stop.
    const analysis::BandEnd* ends[] = {&a.report.start, &a.report.stop};
    for (int c = 0; c < 2; ++c) {
        const analysis::BandEnd& end = *ends[c];
        SetFigureCell(m_bandEnds, 0, c, NumberText(end.divideRatio));
        SetFigureCell(m_bandEnds, 1, c, QuantityText(end.vcoGain, QStringLiteral("Hz/V")));
        SetFrequencyFigureCells(m_bandEnds, 2, c, end.figures.frequency, false);
        SetFigureCell(m_bandEnds, 5, c, LockTimeText(end.figures));
    }
}

// Handles a change the user typed into the fitted column. A readable value is emitted and the cell
// left alone; an unreadable one is named in the note and the last fitted value put back.
void PartsPage::FittedEdited(QTableWidgetItem* item) {
    if (m_showing || item->column() != kFittedColumn || item->row() >= int(m_rows.size()))
        return;
    const analysis::PartRow& row = m_rows[std::size_t(item->row())];
    if (const auto value = ReadQuantity(item->text())) {
        // A slot may answer by calling Show, which replaces both the kept rows and the table's
        // items, so neither `row` nor `item` is used after the emit.
        emit fittedEdited(QString::fromStdString(row.name), *value);
        return;
    }
    // The note quotes the typed text, so it is built before the cell is restored. Passing both
    // strings to one arg call keeps a "%2" in the typed text from being replaced.
    m_partsNote->setText(tr("\"%1\" is not a value for %2: write it as 2.2n, 4k7 or 1.5M.")
                             .arg(item->text(), QString::fromStdString(row.name)));
    // Unguarded, the restored text would come back here and be emitted as a new value.
    m_showing = true;
    item->setText(QuantityText(row.fitted, PartUnit(row.capacitor)));
    m_showing = false;
}

std::optional<ESeries> PartsPage::series() const {
    const int index = m_series->currentIndex();
    // Index 0 is "Exact" and -1 means no choice; both give no series. Index 3 gives kSeries[2],
    // which is E24.
    return index > 0 ? std::optional(kSeries[index - 1]) : std::nullopt;
}

// The reverse of series(): E24 is found at distance 2 and selects index 3, while no series, or one
// that is not in the list, selects "Exact". Where the index changes, the list emits seriesChosen
// just as it does for the user's own choice.
void PartsPage::SetSeries(const std::optional<ESeries>& series) {
    const auto* found =
        series ? std::find(std::begin(kSeries), std::end(kSeries), *series) : std::end(kSeries);
    m_series->setCurrentIndex(
        found == std::end(kSeries) ? 0 : int(std::distance(std::begin(kSeries), found)) + 1);
}

std::optional<double> PartsPage::vcoGainAtStart() const {
    return gainIn(m_vcoGainAtStart);
}

std::optional<double> PartsPage::vcoGainAtStop() const {
    return gainIn(m_vcoGainAtStop);
}

// Setting the text does not emit editingFinished, so filling the boxes does not announce an edit.
// An empty gain clears its box.
void PartsPage::SetVcoGains(const std::optional<double>& atStart,
                            const std::optional<double>& atStop) {
    m_vcoGainAtStart->setText(gainText(atStart));
    m_vcoGainAtStop->setText(gainText(atStop));
}

} // namespace marrowick
