// The rows of one design, section by section. Numbers keep ten significant digits in base units
// (F, ohm, Hz, s) so that a spreadsheet reads them back; the result boxes keep the window's own
// texts in the window's units beside them.
#include "document/result_rows.h"

#include "design/box_catalogue.h"
#include "document/quantity_text.h"

#include <cmath>
#include <utility>

namespace marrowick::document {

namespace {

const QString kNone = QStringLiteral("none");
const QString kDoesNotSettle = QStringLiteral("does not settle");
/// A run the design asks for that was not made for these rows (the window copies only the
/// runs its pages have finished).
const QString kNotRun = QStringLiteral("not run");

// Ten digits in the shortest of the plain and exponent forms: 2.2 nF becomes "2.2e-09". Infinities
// and NaN show the same dash as a value that is missing.
QString number(double value) {
    return std::isfinite(value) ? QString::number(value, 'g', 10) : kNoValue;
}

QString number(const std::optional<double>& value) {
    return value ? number(*value) : kNoValue;
}

/// "Charge-pump current" from the catalogue's "charge-pump current".
QString capitalised(std::string_view text) {
    // The first letter alone changes, so capitals further on, as in a symbol or a unit, stay as
    // the catalogue has them.
    QString name = QText(text);
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

/// Adds the rows of one section.
class Section {
public:
    // Holds a reference to the caller's list and appends to it at once, so the order of the add
    // calls is the order of the rows. The list must outlive the section.
    Section(QList<ResultRow>& rows, QString name)
        : m_rows(rows)
        , m_name(std::move(name)) {}

    // The text form may leave out its unit, while the two number forms below require one: a plain
    // ratio has to pass an empty unit explicitly.
    void add(const QString& name, const QString& value, const QString& unit = {}) {
        m_rows.append({m_name, name, value, unit});
    }
    void add(const QString& name, const std::optional<double>& value, const QString& unit) {
        add(name, number(value), unit);
    }
    void add(const QString& name, double value, const QString& unit) {
        add(name, number(value), unit);
    }

private:
    QList<ResultRow>& m_rows;
    QString m_name;
};

/// The box as the input rows show it: its quantity, its text, its unit.
void addBox(Section& section, const DesignReport& report, std::string_view box) {
    // The row carries the box's text rather than a number formatted again, so these inputs do not
    // go through the ten-digit rule.
    const InputBox& input = InputBoxNamed(box);
    section.add(capitalised(input.quantity), QText(InputText(report.input, input)),
                QText(input.unit));
}

/// The margin design's inputs: what it was asked for.
void addMarginInputs(Section& section, const analysis::MarginInputs& inputs) {
    section.add(QStringLiteral("Crossover frequency wanted"), inputs.crossoverHz,
                QStringLiteral("Hz"));
    section.add(QStringLiteral("Phase margin wanted"), inputs.phaseMarginDeg,
                QStringLiteral("deg"));
    section.add(QStringLiteral("Gamma"), inputs.gamma, QString());
    // A ratio has a row where the order uses it: order 2 shows neither, order 3 shows T31, and
    // order 4 shows both. A ratio still held in the inputs of a lower order is not listed as if it
    // had shaped the filter.
    if (inputs.order >= 3)
        section.add(QStringLiteral("Pole ratio T31"), inputs.t31, QString());
    if (inputs.order == 4)
        section.add(QStringLiteral("Pole ratio T43"), inputs.t43, QString());
}

// Lists what the design was asked for, in a fixed order. A design by margin takes its filter order
// from the margin inputs and adds its own targets; the other kind shows the order text of the
// request. The mode and its given quantity follow in both cases.
void addInputs(QList<ResultRow>& rows, const DesignReport& report) {
    Section section(rows, QStringLiteral("Inputs"));
    const CalculateRequest& request = report.input.request;
    if (!report.input.name.isEmpty())
        section.add(QStringLiteral("Design name"), report.input.name);
    for (const std::string_view box : {boxes::kChargePump, boxes::kRefFreq, boxes::kVcoStartFreq,
                                       boxes::kVcoStopFreq, boxes::kVcoGain})
        addBox(section, report, box);
    section.add(QStringLiteral("Phase detector"), QText(request.detectorType));
    addBox(section, report, boxes::kFreqTolerance);
    addBox(section, report, boxes::kDampingFactor);
    if (const auto& margin = report.input.byMargin) {
        // Calculate's mode and damping still set the record, and its lock time the yield's.
        section.add(QStringLiteral("Filter order"), QString::number(margin->order));
        section.add(QStringLiteral("Design method"),
                    QStringLiteral("by margin (crossover and phase margin)"));
        addMarginInputs(section, *margin);
    } else {
        section.add(QStringLiteral("Filter order"), QText(request.filterOrder));
    }
    section.add(QStringLiteral("Design mode"), request.mode == DesignMode::FromBandwidth
                                                   ? QStringLiteral("bandwidth given")
                                                   : QStringLiteral("lock time given"));
    // The mode picks which of the two quantities was given, and that box alone is listed; the
    // quantity worked out from it belongs to the results.
    addBox(section, report, GivenQuantityBox(request.mode).name);
    addBox(section, report, boxes::kTimeScale);
}

/// One catalogue row's value: a profile a row a point ("Reference phase noise at 1 kHz"), two
/// ends a row each ("Noise band low"), or the row's text where it has no value.
void addCatalogued(Section& section, const AnalysisInputRow& row, const InputValue& value) {
    const QString name = QLatin1String(row.name);
    const QString unit = QLatin1String(row.unit);
    // The type held by the value decides how many rows come out, and the row's form how a single
    // number is written. An empty profile still gives one row, so a reader can tell "none" from a
    // setting that was left out of the list.
    if (const auto* profile = std::get_if<analysis::NoiseProfile>(&value)) {
        if (profile->empty())
            section.add(name, kNone);
        for (const analysis::NoisePoint& point : *profile)
            section.add(QStringLiteral("%1 at %2").arg(name, QuantityText(point.offsetHz, "Hz")),
                        point.dbcHz, unit);
    } else if (const auto* ends = std::get_if<std::pair<double, double>>(&value)) {
        section.add(name + QStringLiteral(" low"), ends->first, unit);
        section.add(name + QStringLiteral(" high"), ends->second, unit);
    } else if (const auto* number = std::get_if<double>(&value)) {
        // A number can stand for several things. A switch is on for any value but 0. Trials and
        // seeds are written as whole numbers because the ten-digit form would lose the end of a
        // long one: 12345678901 would come out as 1.23456789e+10.
        if (row.form == InputForm::Switch)
            section.add(name, *number != 0 ? QStringLiteral("yes") : QStringLiteral("no"));
        else if (row.form == InputForm::Generator)
            section.add(name, InputOptionText(row, value));
        else if (row.form == InputForm::Trials || row.form == InputForm::Seed)
            section.add(name, QString::number(qulonglong(*number)), unit);
        else
            section.add(name, *number, unit);
    } else {
        // The value holds none of the three types, so the catalogue's own words for a missing
        // value stand in.
        section.add(name, QLatin1String(row.without));
    }
}

void addCatalogued(Section& section, const analysis::AnalysisInputs& inputs, InputGroup group) {
    // Rows come in the catalogue's order, so an entry added there to a listed group appears here
    // without a change to this file.
    for (const AnalysisInputRow& row : AnalysisInputCatalogue())
        if (row.group == group)
            addCatalogued(section, row, row.get(inputs));
}

void addSimulationInputs(Section& section, const DesignReport& report) {
    // The simulation's settings are listed just where it was asked for; otherwise the "no" stands
    // alone, and settings with no effect stay out of the rows.
    section.add(QStringLiteral("Lock simulation"),
                report.input.simulate ? QStringLiteral("yes") : QStringLiteral("no"));
    if (report.input.simulate)
        addCatalogued(section, report.input.analysis, InputGroup::Simulation);
}

void addAnalysisInputs(QList<ResultRow>& rows, const DesignReport& report) {
    Section section(rows, QStringLiteral("Analysis inputs"));
    const analysis::AnalysisInputs& inputs = report.input.analysis;
    section.add(QStringLiteral("Series"),
                inputs.series ? QText(ESeriesName(*inputs.series)) : QStringLiteral("exact"));
    // With no fitted parts the loop below adds nothing, and this row says so instead of leaving a
    // gap.
    if (inputs.fit.empty())
        section.add(QStringLiteral("Fitted parts"), kNone);
    for (const auto& [part, value] : inputs.fit)
        section.add(QStringLiteral("Fitted %1").arg(QText(part)), value,
                    part.starts_with('C') ? QStringLiteral("F") : QStringLiteral("ohm"));
    // This list sets the order of the groups. The simulation's group is not in it, since
    // addSimulationInputs decides whether to show that one.
    for (const InputGroup group : {InputGroup::Tolerances, InputGroup::MonteCarlo,
                                   InputGroup::Entry, InputGroup::Noise, InputGroup::Requirements})
        addCatalogued(section, inputs, group);
    addSimulationInputs(section, report);
}

// Ties a result box to the name and unit of its row. Second- and third-order boxes share names
// such as "C1", so addResults puts the box's own name in brackets after it to keep them apart.
struct ResultBox {
    std::string_view box;
    const char* name;
    const char* unit;
};

/// The result boxes with the units the window labels them with; the natural frequency's
/// number is in krad/s.
constexpr ResultBox kResultBoxes[] = {
    {boxes::kNaturalFreq, "Natural frequency", "krad/s"},
    {boxes::kPhaseMargin, "Phase margin", "deg"},
    {boxes::kBandwidth, "Bandwidth", "kHz"},
    {boxes::kLockTime, "Lock time", "ms"},
    {boxes::kSecondC1, "C1", "nF"},
    {boxes::kSecondC2, "C2", "nF"},
    {boxes::kSecondR2, "R2", "kohm"},
    {boxes::kThirdC1, "C1", "nF"},
    {boxes::kThirdC2, "C2", "nF"},
    {boxes::kThirdR2, "R2", "kohm"},
    {boxes::kThirdR3, "R3", "kohm"},
    {boxes::kThirdC3, "C3", "nF"},
};

// The first letter decides: a name starting with C is a capacitor in farads, and any other name is
// taken for a resistor in ohms.
QString partUnit(std::string_view name) {
    return name.starts_with('C') ? QStringLiteral("F") : QStringLiteral("ohm");
}

// Runs even where there is no analysis, so it may use the report's analysis just after testing for
// it. A problem replaces the whole section, a design by margin shows its time constants and exact
// parts, and a formula design shows its boxes and then the same figures in base units.
void addResults(QList<ResultRow>& rows, const DesignReport& report, InputNamer name) {
    Section section(rows, QStringLiteral("Results"));
    // Either kind of problem ends the section with one row, because the figures below would
    // describe a design that was not completed.
    if (report.outcome.problem || !report.marginProblem.isEmpty()) {
        section.add(QStringLiteral("Problem"), ProblemOf(report, name));
        return;
    }
    const LoopDesign& d = report.design;
    if (const auto& margin = report.byMargin) {
        // The window's result boxes are its formulas'; a design by margin has its own.
        const analysis::MarginTimeConstants& t = margin->constants;
        const QString seconds = QStringLiteral("s");
        section.add(QStringLiteral("Time constant T1"), t.t1, seconds);
        section.add(QStringLiteral("Time constant T2"), t.t2, seconds);
        if (margin->inputs.order >= 3)
            section.add(QStringLiteral("Time constant T3"), t.t3, seconds);
        if (margin->inputs.order == 4)
            section.add(QStringLiteral("Time constant T4"), t.t4, seconds);
        // These two come from the record Calculate left, not from the margin design, which has no
        // values of its own for them here.
        section.add(QStringLiteral("Divide ratio N"), d.DivideRatio, QString());
        section.add(QStringLiteral("Detector gain"), d.DetectorGain, QStringLiteral("A/rad"));
        for (const analysis::NamedPart& part : analysis::NamedParts(report.exact.parts))
            section.add(QLatin1String(part.name), part.value, partUnit(part.name));
        return;
    }
    // The outer loop runs over the results, so the rows keep the order in which the outcome lists
    // them. A box missing from the table gives no row.
    for (const BoxText& result : report.outcome.results)
        for (const ResultBox& box : kResultBoxes)
            if (box.box == result.box)
                section.add(QStringLiteral("%1 [%2]").arg(QLatin1String(box.name),
                                                          QString::fromStdString(result.box)),
                            QString::fromStdString(result.text), QLatin1String(box.unit));
    // The box above has this number in krad/s, here it is in rad/s: 12.5 in the box is about 12500
    // in this row.
    section.add(QStringLiteral("Natural frequency"), d.NaturalFreq, QStringLiteral("rad/s"));
    // The row shows the derived quantity: the lock time where the bandwidth was given, the
    // bandwidth where the lock time was. The given one is already among the inputs.
    if (report.input.request.mode == DesignMode::FromBandwidth)
        section.add(QStringLiteral("Lock time"), d.LockTime, QStringLiteral("s"));
    else
        section.add(QStringLiteral("Bandwidth"), d.Bandwidth3dB, QStringLiteral("Hz"));
    if (report.analysis)
        section.add(QStringLiteral("Phase margin"), report.analysis->formula.phaseMarginDeg,
                    QStringLiteral("deg"));
    section.add(QStringLiteral("Divide ratio N"), d.DivideRatio, QString());
    section.add(QStringLiteral("Detector gain"), d.DetectorGain, QStringLiteral("A/rad"));
    for (const analysis::NamedPart& part : analysis::NamedParts(report.exact.parts))
        section.add(QLatin1String(part.name), part.value, partUnit(part.name));
}

void addParts(QList<ResultRow>& rows, const analysis::DesignAnalysis& analysis,
              const QString& seriesName) {
    Section section(rows, QStringLiteral("Parts"));
    // Three rows a part, so the exact, the rounded and the fitted value can be compared side by
    // side. The label of the last tells a value the user gave from one that was chosen.
    for (const analysis::PartRow& part : analysis.parts) {
        const QString name = QString::fromStdString(part.name);
        const QString unit = partUnit(part.name);
        section.add(name + QStringLiteral(" (exact)"), part.designed, unit);
        section.add(QStringLiteral("%1 (%2)").arg(name, seriesName), part.series, unit);
        section.add(name + (part.fittedGiven ? QStringLiteral(" (fitted, given)")
                                             : QStringLiteral(" (fitted)")),
                    part.fitted, unit);
    }
}

/// One loop's figures, each a row: "Crossover (fitted)".
struct LoopColumn {
    QString name;
    // Points into the report, which has to outlive the column.
    const analysis::LoopFigures* figures;
};

/// A loop's figures; with `formula`, its lock time over the formula's too (a design by margin
/// promises none).
void addLoopFigures(Section& section, const QString& column, const analysis::LoopFigures& f,
                    const analysis::FormulaFigures* formula) {
    // Reads one figure by pointer to member, and gives an empty value where the loop has no
    // frequency figures, so each row is still there with a dash. The unary star binds before the
    // member access: the optional is opened first, then the figure is picked.
    const auto of = [&](double analysis::FrequencyFigures::*figure) -> std::optional<double> {
        return f.frequency ? std::optional(*f.frequency.*figure) : std::nullopt;
    };
    const auto named = [&](const char* figure) {
        return QStringLiteral("%1 (%2)").arg(QLatin1String(figure), column);
    };
    section.add(named("Crossover"), of(&analysis::FrequencyFigures::crossoverHz),
                QStringLiteral("Hz"));
    section.add(named("Phase margin"), of(&analysis::FrequencyFigures::phaseMarginDeg),
                QStringLiteral("deg"));
    section.add(named("Peaking"), of(&analysis::FrequencyFigures::peakingDb), QStringLiteral("dB"));
    section.add(named("Bandwidth -3 dB"), of(&analysis::FrequencyFigures::bandwidth3dBHz),
                QStringLiteral("Hz"));
    // Two different gaps are kept apart: a loop that never settles says so in words, while one
    // that settles without a lock time gets a dash from the number form.
    if (f.settles)
        section.add(named("Lock time"), f.lockTimeS, QStringLiteral("s"));
    else
        section.add(named("Lock time"), kDoesNotSettle);
    // A null formula leaves this row out altogether, where a dash would suggest a ratio that could
    // not be worked out.
    if (formula)
        section.add(named("Lock time over the formula's"), analysis::LockTimeRatio(f, *formula),
                    QString());
}

void addSampled(Section& section, const QString& column, const analysis::LoopFigures& f) {
    const auto named = [&](const char* figure) {
        return QStringLiteral("%1 (%2)").arg(QLatin1String(figure), column);
    };
    // One dash row stands for the three below when the loop has no sampled figures.
    if (!f.sampled) {
        section.add(named("Sampled loop"), kNoValue);
        return;
    }
    section.add(named("Sampled loop stable"),
                f.sampled->stable ? QStringLiteral("yes") : QStringLiteral("no"));
    // This magnitude shows how near the sampled loop comes to the unit circle, the limit of
    // stability in z, which the yes or no above does not tell.
    section.add(named("Sampled loop largest pole |z|"), f.sampled->maxPoleMagnitude, QString());
    section.add(named("Sampled loop phase margin"), f.sampled->phaseMarginDeg,
                QStringLiteral("deg"));
}

void addLoop(QList<ResultRow>& rows, const DesignReport& report, const QString& seriesName) {
    Section section(rows, QStringLiteral("Loop as built"));
    // The caller must have checked that there is an analysis; ResultRows returns before this point
    // where there is none.
    const analysis::DesignAnalysis& analysis = *report.analysis;
    const analysis::FormulaFigures& formula = analysis.formula;
    const bool byMargin = report.byMargin.has_value();
    // A design by margin shows two figures here, since AnalyseMarginDesign fills the formula's
    // bandwidth and lock time from the record and they would not be this design's own.
    if (byMargin) {
        section.add(QStringLiteral("Crossover (margin design)"), formula.crossoverHz,
                    QStringLiteral("Hz"));
        section.add(QStringLiteral("Phase margin (margin design)"), formula.phaseMarginDeg,
                    QStringLiteral("deg"));
    } else {
        section.add(QStringLiteral("Crossover (formula)"), formula.crossoverHz,
                    QStringLiteral("Hz"));
        section.add(QStringLiteral("Phase margin (formula)"), formula.phaseMarginDeg,
                    QStringLiteral("deg"));
        section.add(QStringLiteral("Bandwidth -3 dB (formula)"), formula.bandwidth3dBHz,
                    QStringLiteral("Hz"));
        section.add(QStringLiteral("Lock time (formula)"), formula.lockTimeS, QStringLiteral("s"));
    }
    // The exact loop comes first and the fitted one last, with the rounded loop between them where
    // a series was chosen. Both loops over the columns below use this one list, so the continuous
    // and the sampled figures appear under the same names in the same order.
    QList<LoopColumn> columns{{QStringLiteral("exact"), &report.exact.figures}};
    if (report.series)
        columns.append({seriesName, &report.rounded.figures});
    columns.append({QStringLiteral("fitted"), &report.fitted.figures});
    for (const LoopColumn& column : columns)
        addLoopFigures(section, column.name, *column.figures, byMargin ? nullptr : &formula);
    // Without a phase-frequency detector one row gives the reason, and the section ends before any
    // per-column sampled rows.
    if (!analysis.phaseFrequencyDetector) {
        section.add(QStringLiteral("Sampled loop"),
                    QStringLiteral("does not apply: the detector does not pump in pulses"));
        return;
    }
    for (const LoopColumn& column : columns)
        addSampled(section, column.name, *column.figures);
}

void addBandEnds(QList<ResultRow>& rows, const DesignReport& report) {
    Section section(rows, QStringLiteral("Band ends"));
    const analysis::DesignAnalysis& analysis = *report.analysis;
    // Null for a design by margin, so addLoopFigures adds no ratio to a formula's lock time at the
    // band ends either.
    const analysis::FormulaFigures* formula = report.byMargin ? nullptr : &analysis.formula;
    // Both ends go through the same body, each paired with its label. The pairs hold addresses
    // within the report's analysis, so no figures are copied.
    for (const auto& [column, end] :
         {std::pair{QStringLiteral("Freq_start"), &analysis.report.start},
          std::pair{QStringLiteral("Freq_stop"), &analysis.report.stop}}) {
        section.add(QStringLiteral("Divide ratio N (%1)").arg(column), end->divideRatio, QString());
        section.add(QStringLiteral("Kvco (%1)").arg(column), end->vcoGain, QStringLiteral("Hz/V"));
        addLoopFigures(section, column, end->figures, formula);
    }
}

void addChecks(QList<ResultRow>& rows, const analysis::DesignAnalysis& analysis) {
    Section section(rows, QStringLiteral("Checks"));
    // An explicit "none" shows that the checks ran and found nothing, which an empty section would
    // not.
    if (analysis.report.checks.empty())
        section.add(QStringLiteral("Checks failed"), kNone);
    for (const analysis::DesignCheck& check : analysis.report.checks)
        section.add(QString::fromStdString(check.code), QString::fromStdString(check.message));
    // A fitted value for a part this filter does not have is reported here rather than dropped in
    // silence, R3 with a second-order filter for example.
    for (const std::string& part : analysis.unusedFits)
        section.add(
            QStringLiteral("Fitted %1").arg(QString::fromStdString(part)),
            QStringLiteral("left out: the filter has no %1").arg(QString::fromStdString(part)));
}

void addNoise(QList<ResultRow>& rows, const DesignReport& report) {
    Section section(rows, QStringLiteral("Noise"));
    // Needs a report with noise figures, which ResultRows tests before the call.
    const NoiseFigures& noise = *report.noise;
    const QString degrees = QStringLiteral("deg");
    const QString fs = QStringLiteral("fs");
    section.add(QStringLiteral("Integrated phase error"), noise.total.rmsPhaseErrorDeg, degrees);
    section.add(QStringLiteral("Jitter"), noise.total.rmsJitterFs, fs);
    for (const NoiseFigures::Source& source : noise.sources) {
        const QString title = QText(analysis::NoiseSourceTitle(source.source));
        section.add(QStringLiteral("Integrated phase error, %1").arg(title),
                    source.integrated.rmsPhaseErrorDeg, degrees);
        section.add(QStringLiteral("Jitter, %1").arg(title), source.integrated.rmsJitterFs, fs);
    }
    // The index starts at 0 while the harmonics start at 1: with a reference of 100 kHz, the first
    // entry is named 100 kHz and the second 200 kHz.
    for (std::size_t k = 0; k < noise.spursDbc.size(); ++k) {
        const QString name = QStringLiteral("Reference spur at %1")
                                 .arg(QuantityText(double(k + 1) * report.design.RefFreq, "Hz"));
        const auto& spur = noise.spursDbc[k];
        // A missing level and one that is not finite both read "none", so no infinity reaches the
        // spreadsheet.
        if (spur && std::isfinite(*spur))
            section.add(name, *spur, QStringLiteral("dBc"));
        else
            section.add(name, kNone);
    }
    // The optimum is an index into the sweep's points and is checked against their count before
    // use. This return ends the function, so a row that does not depend on the sweep has to be
    // added above it.
    if (!report.sweep || !report.sweep->optimum ||
        *report.sweep->optimum >= report.sweep->points.size())
        return;
    const analysis::BandwidthPoint& least = report.sweep->points[*report.sweep->optimum];
    section.add(QStringLiteral("Least-jitter bandwidth -3 dB"), least.bandwidth3dBHz,
                QStringLiteral("Hz"));
    section.add(QStringLiteral("Least-jitter natural frequency"), least.naturalFreqHz,
                QStringLiteral("Hz"));
    section.add(QStringLiteral("Least-jitter jitter"), least.integrated.rmsJitterFs, fs);
    section.add(QStringLiteral("Least-jitter integrated phase error"),
                least.integrated.rmsPhaseErrorDeg, degrees);
}

/// The tolerance run's rows; with no run, the same rows saying it was not run.
void addMonteCarlo(QList<ResultRow>& rows, const analysis::MonteCarloResult* run) {
    Section section(rows, QStringLiteral("Tolerance run"));
    // A null run passes through the same rows as a finished one, which keeps the row names the
    // same from one export to the next.
    section.add(QStringLiteral("Boards"), run ? QString::number(run->trials) : kNotRun);
    section.add(QStringLiteral("Seed"), run ? QString::number(run->seed) : kNotRun);
    using Figure = analysis::Percentiles analysis::MonteCarloResult::*;
    // The figures are picked by pointer to member, so one loop serves all four. With three
    // percentiles apiece they make twelve rows, from "Crossover p1" to "Lock time p99".
    const struct {
        const char* name;
        Figure values;
        const char* unit;
    } figures[] = {{"Crossover", &analysis::MonteCarloResult::crossoverHz, "Hz"},
                   {"Phase margin", &analysis::MonteCarloResult::phaseMarginDeg, "deg"},
                   {"Bandwidth -3 dB", &analysis::MonteCarloResult::bandwidth3dBHz, "Hz"},
                   {"Lock time", &analysis::MonteCarloResult::lockTimeS, "s"}};
    // The order must match the three values in Percentiles, which are read by position below.
    const char* const percentiles[] = {"p1", "p50", "p99"};
    for (const auto& figure : figures)
        for (std::size_t p = 0; p < 3; ++p) {
            const QString name = QStringLiteral("%1 %2").arg(QLatin1String(figure.name),
                                                             QLatin1String(percentiles[p]));
            const QString unit = QLatin1String(figure.unit);
            if (!run) {
                section.add(name, kNotRun, unit);
                continue;
            }
            const analysis::Percentiles& values = (*run).*(figure.values);
            // A run that was made but has no percentiles for this figure shows a dash, as distinct
            // from the "not run" above.
            section.add(name, values ? std::optional((*values)[p]) : std::nullopt, unit);
        }
    // The yield is held as a fraction, so 0.973 is shown as 97.3 %.
    if (run)
        section.add(QStringLiteral("Yield"), run->yield * 100, QStringLiteral("%"));
    else
        section.add(QStringLiteral("Yield"), kNotRun, QStringLiteral("%"));
}

/// One jump's rows; with no run of it, the same rows saying it was not run.
void addSimulated(Section& section, const QString& jump, const analysis::LockSimulation* run) {
    const QString lockTime = QStringLiteral("Lock time (simulated, %1)").arg(jump);
    const QString slips = QStringLiteral("Cycle slips (simulated, %1)").arg(jump);
    const QString periods = QStringLiteral("Reference periods (simulated, %1)").arg(jump);
    const QString startVoltage = QStringLiteral("Start voltage (simulated, %1)").arg(jump);
    // The names are built before this test so that both branches share them; a row added to one
    // branch has to be added to the other as well.
    if (!run) {
        section.add(lockTime, kNotRun, QStringLiteral("s"));
        section.add(slips, kNotRun);
        section.add(periods, kNotRun);
        section.add(startVoltage, kNotRun, QStringLiteral("V"));
        return;
    }
    // No lock time has two readings: the run stopped at its limit on periods and might have locked
    // later, or it ended without lock for another reason. The text tells them apart.
    if (const auto locked = SimulatedLockTime(*run))
        section.add(lockTime, *locked, QStringLiteral("s"));
    else
        section.add(lockTime, run->limitReached ? QStringLiteral("no lock within the period limit")
                                                : QStringLiteral("no lock"));
    section.add(slips, QString::number(run->cycleSlips));
    section.add(periods, QString::number(run->periods));
    section.add(startVoltage, run->v0V, QStringLiteral("V"));
}

/// The forward jump's figures over its starting phases; a time where none of them locked.
void addOverPhase(Section& section, const analysis::PhaseSweep& sweep) {
    // The number of starting phases is part of the row's name, so a figure over 8 phases is not
    // taken for one over 32.
    const auto time = [&](const QString& which, const std::optional<double>& value) {
        const QString name = QStringLiteral("%1 lock time (over %2 starting phases)")
                                 .arg(which)
                                 .arg(sweep.lockTimeS.size());
        if (value)
            section.add(name, *value, QStringLiteral("s"));
        else
            section.add(name, QStringLiteral("no lock"));
    };
    time(QStringLiteral("Worst"), sweep.worstS);
    time(QStringLiteral("Median"), sweep.medianS);
    time(QStringLiteral("Best"), sweep.bestS);
    section.add(
        QStringLiteral("Worst cycle slips (over %1 starting phases)").arg(sweep.lockTimeS.size()),
        QString::number(sweep.worstSlips));
}

// Sets up to three kinds of lock time side by side: the formula's, the fitted loop's linear one
// and the simulated ones. The analysis must be there, and a design by margin has no formula row.
void addLock(QList<ResultRow>& rows, const DesignReport& report, InputNamer name) {
    Section section(rows, QStringLiteral("Lock"));
    const analysis::DesignAnalysis& analysis = *report.analysis;
    if (!report.byMargin)
        section.add(QStringLiteral("Lock time (formula)"), analysis.formula.lockTimeS,
                    QStringLiteral("s"));
    const analysis::LoopFigures& fitted = analysis.report.fitted;
    if (fitted.settles)
        section.add(QStringLiteral("Lock time (linear)"), fitted.lockTimeS, QStringLiteral("s"));
    else
        section.add(QStringLiteral("Lock time (linear)"), kDoesNotSettle);
    // True where a simulation was asked for and nothing stands in its way: the detector is the one
    // it models and no problem was reported. Rows are then due even if the run has not been made.
    const bool simulates = report.input.simulate && report.phaseFrequencyDetector() &&
                           report.simulationProblem.empty();
    if (report.simulation || simulates) {
        const auto jump = [&](const std::optional<analysis::LockSimulation> SimulatedJumps::*run)
            -> const analysis::LockSimulation* {
            // A null result stands for a jump that was not run, whether the whole simulation is
            // missing or just this direction, and addSimulated writes "not run" for both cases.
            if (!report.simulation || !((*report.simulation).*run))
                return nullptr;
            return &*((*report.simulation).*run);
        };
        addSimulated(section, QStringLiteral("Freq_start to Freq_stop"),
                     jump(&SimulatedJumps::forward));
        addSimulated(section, QStringLiteral("Freq_stop to Freq_start"),
                     jump(&SimulatedJumps::reverse));
        if (report.overPhase)
            addOverPhase(section, *report.overPhase);
    } else if (report.input.simulate) {
        // Reached when a simulation was asked for but could not be made. The detector is looked at
        // first, since with another type the simulation does not apply, whatever problem is
        // recorded.
        section.add(QStringLiteral("Lock simulation"),
                    report.phaseFrequencyDetector()
                        ? ProblemText(report.simulationProblem, name)
                        : QStringLiteral("does not apply: it simulates the phase-frequency "
                                         "detector"));
    }
}

/// The margin design beside the window's: its inputs, then its parts and their figures, or why
/// there are none.
void addMarginDesign(QList<ResultRow>& rows, const MarginReport& margin) {
    Section section(rows, QStringLiteral("Margin design"));
    section.add(QStringLiteral("Filter order"), QString::number(margin.inputs.order));
    addMarginInputs(section, margin.inputs);
    // The inputs are listed before this test, so a failed margin design still shows what it was
    // asked for beside the reason it failed.
    if (!margin.design) {
        section.add(QStringLiteral("Problem"), margin.problem);
        return;
    }
    for (const analysis::NamedPart& part : analysis::NamedParts(margin.exact.parts))
        section.add(QLatin1String(part.name), part.value, partUnit(part.name));
    // Empty where the exact filter has no loop figures; the three rows that read it then show a
    // dash and keep their places.
    const auto& loop = margin.exact.loop;
    section.add(QStringLiteral("Crossover"), loop ? std::optional(loop->crossoverHz) : std::nullopt,
                QStringLiteral("Hz"));
    section.add(QStringLiteral("Phase margin"),
                loop ? std::optional(loop->phaseMarginDeg) : std::nullopt, QStringLiteral("deg"));
    section.add(QStringLiteral("Bandwidth -3 dB"),
                loop ? std::optional(loop->bandwidth3dBHz) : std::nullopt, QStringLiteral("Hz"));
    if (margin.exact.figures.settles)
        section.add(QStringLiteral("Lock time"), margin.exact.figures.lockTimeS,
                    QStringLiteral("s"));
    else
        section.add(QStringLiteral("Lock time"), kDoesNotSettle);
    // The noise is optional on its own: without it the section ends after the lock time.
    if (margin.noise) {
        section.add(QStringLiteral("Jitter"), margin.noise->total.rmsJitterFs,
                    QStringLiteral("fs"));
        section.add(QStringLiteral("Integrated phase error"), margin.noise->total.rmsPhaseErrorDeg,
                    QStringLiteral("deg"));
    }
}

/// A field as one cell: tabs and line breaks would split it.
QString cell(QString text) {
    // The text came by value, so the caller's row is untouched. Each character is replaced by one
    // space, so a CRLF becomes two.
    for (QChar& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

} // namespace

// Builds the whole table by calling the section functions in order; each appends to the same list,
// and that order is the one the reader sees. The later sections read the analysis without testing
// for it, so they must stay below the early return.
QList<ResultRow> ResultRows(const DesignReport& report, InputNamer name) {
    // What the design was given and what it gives first; what the analysis assumes after them.
    QList<ResultRow> rows;
    addInputs(rows, report);
    addResults(rows, report, name);
    // Without an analysis, which is how a failed design can arrive, the inputs, the results or
    // problem, and the analysis inputs are still listed.
    if (!report.analysis) {
        addAnalysisInputs(rows, report);
        return rows;
    }
    // With no series chosen, the middle rows of the parts are named as in "C1 (series)", and
    // addLoop leaves out its rounded column.
    const QString seriesName =
        report.series ? QText(ESeriesName(*report.series)) : QStringLiteral("series");
    addParts(rows, *report.analysis, seriesName);
    if (report.margin)
        addMarginDesign(rows, *report.margin);
    addLoop(rows, report, seriesName);
    addBandEnds(rows, report);
    addChecks(rows, *report.analysis);
    if (report.noise)
        addNoise(rows, report);
    // The trial count is asked as well as the run, so a run that was wanted but not made appears
    // as "not run", while a count of 0 leaves the section out.
    if (report.monteCarlo || report.input.analysis.monteCarloTrials > 0)
        addMonteCarlo(rows, report.monteCarlo ? &*report.monteCarlo : nullptr);
    addLock(rows, report, name);
    addAnalysisInputs(rows, report);
    return rows;
}

QString ResultsTabText(const QList<ResultRow>& rows) {
    // The heading and each row have four fields and end in a line feed, the last one too. Passing
    // every field through cell keeps a tab inside a name or message from shifting the columns.
    QString text = QStringLiteral("Section\tQuantity\tValue\tUnit\n");
    for (const ResultRow& row : rows)
        text +=
            QStringList{cell(row.section), cell(row.name), cell(row.value), cell(row.unit)}.join(
                u'\t') +
            u'\n';
    return text;
}

} // namespace marrowick::document
