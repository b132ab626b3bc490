// The tool's outputs from its reports: the aligned table, with the window's box names under the
// headings, and the JSON list.
#include "tool/report_output.h"

#include "design/box_catalogue.h"
#include "design/constants.h"
#include "design/format_result.h"
#include "design/plain_number.h"
#include "tool/json_text.h"
#include "tool/terminal_text.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace marrowick::tool {

using namespace marrowick::document;

namespace {

const QString kNone = QStringLiteral("-");
/// Between the cells of a kept row.
constexpr QChar kUnitSeparator = QChar(0x1f);

/// A value from kLargestFixedNumber up, which a box's pattern writes with every digit of its
/// binary expansion, to six significant digits.
QString meaningfulDigits(double value) {
    return QString::fromStdString(PlainNumber(value));
}

/// A box's text as the window shows it, or meaningfulDigits for a very large number.
QString resultText(const DesignReport& report, std::string_view box) {
    for (const BoxText& result : report.outcome.results)
        if (result.box == box) {
            const QString text = QString::fromStdString(result.text);
            bool isNumber = false;
            const double value = text.toDouble(&isNumber);
            return isNumber && !(std::fabs(value) < kLargestFixedNumber) ? meaningfulDigits(value)
                                                                         : text;
        }
    return kNone;
}

/// `value` as the box of `pattern` would show it, or meaningfulDigits for a very large number.
QString formatted(double value, std::string_view pattern) {
    if (!std::isfinite(value))
        return kNone;
    if (!(std::fabs(value) < kLargestFixedNumber))
        return meaningfulDigits(value);
    return QString::fromStdString(FormatResult(value, pattern));
}

struct Component {
    const char* name;
    const char* unit;
    std::string_view secondOrderBox; ///< none for the third order's own parts
    std::string_view thirdOrderBox;  ///< none for the fourth order's, which only margin designs
    double FilterParts::*part;
    double scale; ///< from base units to the box's unit
    int lowestOrder;
};

const Component kComponents[] = {
    {"C1", "nF", boxes::kSecondC1, boxes::kThirdC1, &FilterParts::c1, 1e9, 2},
    {"C2", "nF", boxes::kSecondC2, boxes::kThirdC2, &FilterParts::c2, 1e9, 2},
    {"R2", "kohm", boxes::kSecondR2, boxes::kThirdR2, &FilterParts::r2, 1e-3, 2},
    {"R3", "kohm", {}, boxes::kThirdR3, &FilterParts::r3, 1e-3, 3},
    {"C3", "nF", {}, boxes::kThirdC3, &FilterParts::c3, 1e9, 3},
    {"R4", "kohm", {}, {}, &FilterParts::r4, 1e-3, 4},
    {"C4", "nF", {}, {}, &FilterParts::c4, 1e9, 4},
};

/// A design by margin's order, or the window's.
int orderOf(const DesignInput& input) {
    if (input.byMargin)
        return input.byMargin->order;
    return input.request.filterOrder == kThirdOrderFilter ? 3 : 2;
}

/// Whether the table has the part's column: R3 and C3 with a third order, R4 and C4 with a
/// fourth.
bool hasColumn(const Component& component, bool anyThird, bool anyFourth) {
    return component.lowestOrder == 2 || (component.lowestOrder == 3 && anyThird) ||
           (component.lowestOrder == 4 && anyFourth);
}

QString orderText(int order) {
    return order == 2   ? QStringLiteral("2nd")
           : order == 3 ? QStringLiteral("3rd")
                        : QStringLiteral("4th");
}

void addAnalysisCells(QStringList& row, const PartsAnalysis& analysis) {
    const auto& loop = analysis.loop;
    row << (loop ? formatted(loop->crossoverHz / 1000, kPatternNatural) : kNone)
        << (loop ? formatted(loop->phaseMarginDeg, kPatternComponent) : kNone)
        << (loop ? formatted(loop->bandwidth3dBHz / 1000, kPatternNatural) : kNone);
}

/// The fitted loop's cells: the frequency figures, the peaking, the real lock time and the
/// sampled loop's margin.
void addFittedCells(QStringList& row, const PartsAnalysis& analysis) {
    addAnalysisCells(row, analysis);
    const auto& figures = analysis.figures;
    row << (analysis.loop ? formatted(analysis.loop->peakingDb, kPatternComponent) : kNone)
        << (figures.lockTimeS ? formatted(*figures.lockTimeS * 1000, kPatternNatural) : kNone)
        << (figures.sampled && figures.sampled->phaseMarginDeg
                ? formatted(*figures.sampled->phaseMarginDeg, kPatternComponent)
                : kNone);
}

/// The fitted loop's noise: the total rms jitter and phase error over the band, the first
/// reference spur.
void addNoiseCells(QStringList& row, const DesignReport& report) {
    const auto& noise = report.noise;
    if (!noise) {
        row << kNone << kNone << kNone;
        return;
    }
    const std::optional<double>& spur = noise->spursDbc[0];
    row << formatted(noise->total.rmsJitterFs, kPatternComponent)
        << formatted(noise->total.rmsPhaseErrorDeg, kPatternComponent)
        << (spur ? formatted(*spur, kPatternComponent) : kNone);
}

void addMonteCarloCells(QStringList& row, const DesignReport& report) {
    const auto& run = report.monteCarlo;
    const auto percentile = [&](const analysis::Percentiles& p, int which, double scale) {
        return p ? formatted((*p)[std::size_t(which)] * scale, kPatternComponent) : kNone;
    };
    row << (run ? percentile(run->phaseMarginDeg, 0, 1) : kNone)
        << (run ? percentile(run->lockTimeS, 2, 1000) : kNone)
        << (run ? formatted(run->yield * 100, kPatternComponent) : kNone);
}

/// The simulated jump: its lock time (as the table shows lock times, "-" where it did not lock)
/// and its cycle slips; "-" for both where it did not run.
void addSimulationCells(QStringList& row, const DesignReport& report) {
    const auto* forward =
        report.simulation && report.simulation->forward ? &*report.simulation->forward : nullptr;
    const auto lockTime = forward ? SimulatedLockTime(*forward) : std::nullopt;
    row << (lockTime ? formatted(*lockTime * 1000, kPatternNatural) : kNone)
        << (forward ? QString::number(forward->cycleSlips) : kNone);
}

/// A figure that may be missing: null then.
JsonText optionalJson(const std::optional<double>& value) {
    return value ? JsonText(*value) : JsonText();
}

/// The real lock time, always (null where the loop does not settle), and the sampled loop for
/// the phase-frequency detector (null where it cannot be worked out).
void insertTimeFigures(JsonText& object, const analysis::LoopFigures& figures, bool pfd) {
    object.insert("lock_time_s", optionalJson(figures.lockTimeS));
    if (!pfd)
        return;
    if (!figures.sampled) {
        object.insert("sampled", JsonText());
        return;
    }
    object.insert(
        "sampled",
        JsonText::Object({{"stable", figures.sampled->stable},
                          {"max_pole_magnitude", figures.sampled->maxPoleMagnitude},
                          {"phase_margin_deg", optionalJson(figures.sampled->phaseMarginDeg)}}));
}

/// The parts the filter has, by name, in farads and ohms.
JsonText partsJson(const FilterParts& filter) {
    JsonText parts = JsonText::Object();
    for (const analysis::NamedPart& part : analysis::NamedParts(filter))
        parts.insert(part.name, part.value);
    return parts;
}

JsonText analysisJson(const PartsAnalysis& analysis, bool pfd) {
    JsonText object = JsonText::Object({{"parts", partsJson(analysis.parts)}});
    if (analysis.loop) {
        object.insert("crossover_hz", analysis.loop->crossoverHz);
        object.insert("phase_margin_deg", analysis.loop->phaseMarginDeg);
        object.insert("bandwidth_3db_hz", analysis.loop->bandwidth3dBHz);
        object.insert("peaking_db", analysis.loop->peakingDb);
    }
    insertTimeFigures(object, analysis.figures, pfd);
    return object;
}

JsonText bandEndJson(const analysis::BandEnd& end, bool pfd) {
    JsonText object =
        JsonText::Object({{"divide_ratio", end.divideRatio}, {"vco_gain_hz_per_v", end.vcoGain}});
    if (const auto& f = end.figures.frequency) {
        object.insert("crossover_hz", f->crossoverHz);
        object.insert("phase_margin_deg", f->phaseMarginDeg);
        object.insert("bandwidth_3db_hz", f->bandwidth3dBHz);
        object.insert("peaking_db", f->peakingDb);
    }
    insertTimeFigures(object, end.figures, pfd);
    return object;
}

JsonText checksJson(const std::vector<analysis::DesignCheck>& checks) {
    JsonText list = JsonText::Array();
    for (const analysis::DesignCheck& check : checks)
        list.append(JsonText::Object({{"code", check.code},
                                      {"message", check.message},
                                      {"value", check.value},
                                      {"threshold", check.threshold}}));
    return list;
}

JsonText monteCarloJson(const analysis::MonteCarloResult& run,
                        const analysis::Tolerances& tolerances) {
    const auto percentiles = [](const analysis::Percentiles& p) {
        return p ? JsonText::Array({(*p)[0], (*p)[1], (*p)[2]}) : JsonText();
    };
    return JsonText::Object(
        {{"trials", qint64(run.trials)},
         {"seed", qint64(run.seed)},
         {"tolerances", JsonText::Object({{"c_percent", tolerances.capacitorPercent},
                                          {"r_percent", tolerances.resistorPercent},
                                          {"kvco_percent", tolerances.vcoGainPercent},
                                          {"icp_percent", tolerances.pumpCurrentPercent}})},
         {"percentiles", JsonText::Object({{"crossover_hz", percentiles(run.crossoverHz)},
                                           {"phase_margin_deg", percentiles(run.phaseMarginDeg)},
                                           {"bandwidth_3db_hz", percentiles(run.bandwidth3dBHz)},
                                           {"lock_time_s", percentiles(run.lockTimeS)}})},
         {"yield", run.yield}});
}

/// Each limit judged: the fitted loop's figure beside it (null where the loop has none) and
/// whether the figure keeps within it.
JsonText requirementsJson(const DesignReport& report) {
    const analysis::Requirements& asked = report.requirements;
    const analysis::LoopFigures& fitted = report.analysis->report.fitted;
    const auto& frequency = fitted.frequency;
    const auto& noise = report.noise;
    JsonText object = JsonText::Object();
    const auto judge = [&](const char* key, const std::optional<double>& limit,
                           const std::optional<double>& value, bool atLeast,
                           bool noneMeets = false) {
        if (!limit)
            return;
        const bool known = value && std::isfinite(*value);
        const bool pass = known ? analysis::MeetsLimit(value, limit, atLeast) : noneMeets;
        object.insert(key, JsonText::Object({{"limit", *limit},
                                             {"value", known ? JsonText(*value) : JsonText()},
                                             {"pass", pass}}));
    };
    judge("lock_time_s", asked.lockTimeS, fitted.lockTimeS, false);
    judge("phase_margin_deg", asked.phaseMarginDeg,
          frequency ? std::optional(frequency->phaseMarginDeg) : std::nullopt, true);
    judge("peaking_db", asked.peakingDb,
          frequency ? std::optional(frequency->peakingDb) : std::nullopt, false);
    // A loop without a spur at f_PFD keeps within any spur limit.
    judge("spur_dbc", asked.spurDbc, noise ? noise->spursDbc[0] : std::nullopt, false,
          noise.has_value());
    judge("jitter_fs", asked.jitterFs,
          noise ? std::optional(noise->total.rmsJitterFs) : std::nullopt, false);
    return object;
}

/// A figure that may not be finite (an unstable loop's noise): null then, as JsonText writes it.
JsonText finiteJson(double value) {
    return {value};
}

JsonText integratedJson(const analysis::IntegratedNoise& integrated) {
    return JsonText::Object({{"rms_phase_error_deg", finiteJson(integrated.rmsPhaseErrorDeg)},
                             {"rms_jitter_fs", finiteJson(integrated.rmsJitterFs)}});
}

JsonText optimumJson(const analysis::BandwidthSweep& sweep) {
    if (!sweep.optimum || *sweep.optimum >= sweep.points.size())
        return {};
    const analysis::BandwidthPoint& point = sweep.points[*sweep.optimum];
    JsonText object = integratedJson(point.integrated);
    object.insert("scale", point.scale);
    object.insert("natural_frequency_hz", point.naturalFreqHz);
    object.insert("bandwidth_3db_hz", point.bandwidth3dBHz);
    object.insert("lock_time_s", optionalJson(point.lockTimeS));
    object.insert("formula_lock_time_s", finiteJson(point.formulaLockTimeS));
    return object;
}

/// The fitted loop's noise: the total, each source's share, the spurs and, where the bandwidth
/// was swept, the bandwidth of least jitter; and the reference divider R = f_osc / f_PFD that
/// lowers the oscillator's noise by 20 log10 R before the detector.
JsonText noiseJson(const NoiseFigures& noise, const std::optional<analysis::BandwidthSweep>& sweep,
                   double dividerR) {
    JsonText object = integratedJson(noise.total);
    object.insert("reference_divider", dividerR);
    JsonText sources = JsonText::Object();
    for (const NoiseFigures::Source& source : noise.sources)
        sources.insert(analysis::NoiseSourceKey(source.source), integratedJson(source.integrated));
    object.insert("by_source", std::move(sources));
    JsonText spurs = JsonText::Array();
    for (const std::optional<double>& spur : noise.spursDbc)
        spurs.append(spur ? finiteJson(*spur) : JsonText());
    object.insert("spurs_dbc", std::move(spurs));
    if (sweep)
        object.insert("optimum", optimumJson(*sweep));
    return object;
}

JsonText simulationJson(const analysis::LockSimulation& run) {
    return JsonText::Object({{"lock_time_s", optionalJson(SimulatedLockTime(run))},
                             {"cycle_slips", qint64(run.cycleSlips)},
                             {"periods", qint64(run.periods)},
                             {"locked", run.locked}});
}

JsonText overPhaseJson(const analysis::PhaseSweep& sweep) {
    return JsonText::Object({{"worst_s", optionalJson(sweep.worstS)},
                             {"median_s", optionalJson(sweep.medianS)},
                             {"best_s", optionalJson(sweep.bestS)},
                             {"worst_slips", qint64(sweep.worstSlips)}});
}

JsonText marginInputsJson(const analysis::MarginInputs& inputs) {
    JsonText object = JsonText::Object({{"crossover_hz", inputs.crossoverHz},
                                        {"phase_margin_deg", inputs.phaseMarginDeg},
                                        {"gamma", inputs.gamma},
                                        {"t31", inputs.t31},
                                        {"t43", inputs.t43},
                                        {"order", inputs.order}});
    if (inputs.spurAttenuationDb)
        object.insert(margin_keys::kSpurAttenuation, *inputs.spurAttenuationDb);
    if (!inputs.lockedParts.empty()) {
        JsonText locked = JsonText::Object();
        for (const analysis::LockedPart& part : inputs.lockedParts)
            locked.insert(std::string_view(part.name), part.value);
        object.insert(margin_keys::kLockedParts, std::move(locked));
    }
    return object;
}

/// The margin design beside the window's: its inputs, and its parts with their figures, or why
/// there are none.
JsonText marginDesignJson(const MarginReport& margin) {
    JsonText object = JsonText::Object({{"inputs", marginInputsJson(margin.inputs)}});
    if (!margin.design) {
        object.insert("problem", margin.problem);
        return object;
    }
    object.insert("parts", partsJson(margin.exact.parts));
    if (const auto& loop = margin.exact.loop) {
        object.insert("crossover_hz", loop->crossoverHz);
        object.insert("phase_margin_deg", loop->phaseMarginDeg);
        object.insert("bandwidth_3db_hz", loop->bandwidth3dBHz);
    }
    object.insert("lock_time_s", optionalJson(margin.exact.figures.lockTimeS));
    if (margin.noise) {
        object.insert("rms_jitter_fs", finiteJson(margin.noise->total.rmsJitterFs));
        object.insert("rms_phase_error_deg", finiteJson(margin.noise->total.rmsPhaseErrorDeg));
    }
    return object;
}

JsonText designJson(const LoopDesign& d) {
    return JsonText::Object({
        {"RefFreq", d.RefFreq},
        {"ChargePumpCurrent", d.ChargePumpCurrent},
        {"DetectorGain", d.DetectorGain},
        {"VcoStartFreq", d.VcoStartFreq},
        {"VcoStopFreq", d.VcoStopFreq},
        {"VcoGain", d.VcoGain},
        {"FreqStep", d.FreqStep},
        {"FreqTolerance", d.FreqTolerance},
        {"DampingFactor", d.DampingFactor},
        {"LockTime", d.LockTime},
        {"DivideRatio", d.DivideRatio},
        {"NaturalFreq", d.NaturalFreq},
        {"SecondT1", d.SecondT1},
        {"SecondT2", d.SecondT2},
        {"SecondC1", d.SecondC1},
        {"SecondC2", d.SecondC2},
        {"SecondR2", d.SecondR2},
        {"ThirdPoleSum", d.ThirdPoleSum},
        {"PoleRatio", d.PoleRatio},
        {"ThirdPoleFreq", d.ThirdPoleFreq},
        {"ThirdT1", d.ThirdT1},
        {"ThirdT2", d.ThirdT2},
        {"ThirdT3", d.ThirdT3},
        {"ThirdC1", d.ThirdC1},
        {"ThirdC2", d.ThirdC2},
        {"ThirdC3", d.ThirdC3},
        {"ThirdR2", d.ThirdR2},
        {"ThirdR3", d.ThirdR3},
        {"TimeScale", d.TimeScale},
        {"TimeSpan", d.TimeSpan},
        {"LastGainSample", d.LastGainSample},
        {"Bandwidth3dB", d.Bandwidth3dB},
    });
}

const struct {
    const char* header;
    std::string_view box;
} kLoopColumns[] = {{"wn krad/s", boxes::kNaturalFreq},
                    {"BW kHz", boxes::kBandwidth},
                    {"LT ms", boxes::kLockTime},
                    {"PM deg", boxes::kPhaseMargin}};

QString seriesName(const std::optional<ESeries>& series) {
    return series ? QString::fromLatin1(ESeriesName(*series).data()) : QString();
}

/// Where the columns of a table of `shape` are among those of a table of every column, in
/// order: the fixed and loop columns, each part's (and its rounded value's), the exact (and the
/// rounded) loop's, the fitted loop's, the noise's, the tolerance run's and the simulation's.
QList<qsizetype> columnsOf(const TableShape& shape) {
    constexpr qsizetype kLeading = 3 + std::size(kLoopColumns);
    constexpr qsizetype kParts = std::size(kComponents);
    const bool anySeries = !shape.series.isEmpty();
    QList<qsizetype> columns;
    for (qsizetype c = 0; c < kLeading; ++c)
        columns << c;
    for (qsizetype p = 0; p < kParts; ++p) {
        if (!hasColumn(kComponents[p], shape.anyThird, shape.anyFourth))
            continue;
        columns << kLeading + 2 * p;
        if (anySeries)
            columns << kLeading + 2 * p + 1;
    }
    // Three exact, three rounded, six fitted, three noise, three boards, two simulated.
    const qsizetype after = kLeading + 2 * kParts;
    const auto span = [&](qsizetype from, qsizetype count) {
        for (qsizetype c = from; c < from + count; ++c)
            columns << c;
    };
    span(after, 3);
    if (anySeries)
        span(after + 3, 3);
    span(after + 6, 6 + 3);
    if (shape.anyMonteCarlo)
        span(after + 15, 3);
    if (shape.anySimulation)
        span(after + 18, 2);
    return columns;
}

TableShape shapeOf(bool anySecond, bool anyThird, std::optional<ESeries> rounding) {
    TableShape shape{anySecond, anyThird, {}, false, false, false};
    if (rounding)
        shape.series << *rounding;
    return shape;
}

} // namespace

void TableShape::include(const DesignInput& input) {
    const int order = orderOf(input);
    (order >= 3 ? anyThird : anySecond) = true;
    anyFourth |= order == 4;
    if (input.analysis.series && !series.contains(*input.analysis.series)) {
        series << *input.analysis.series;
        std::sort(series.begin(), series.end());
    }
    anyMonteCarlo |= input.analysis.monteCarloTrials > 0;
    anySimulation |= input.simulate;
}

void TableShape::include(const TableShape& other) {
    anySecond |= other.anySecond;
    anyThird |= other.anyThird;
    anyMonteCarlo |= other.anyMonteCarlo;
    anySimulation |= other.anySimulation;
    anyFourth |= other.anyFourth;
    for (const ESeries s : other.series)
        if (!series.contains(s))
            series << s;
    std::sort(series.begin(), series.end());
}

TableWriter::TableWriter(bool anySecond, bool anyThird, std::optional<ESeries> rounding)
    : TableWriter(shapeOf(anySecond, anyThird, rounding)) {}

TableWriter::TableWriter(const TableShape& shape)
    : m_anySecond(shape.anySecond)
    , m_anyThird(shape.anyThird)
    , m_anySeries(!shape.series.isEmpty())
    , m_anyMonteCarlo(shape.anyMonteCarlo)
    , m_anySimulation(shape.anySimulation)
    , m_anyFourth(shape.anyFourth) {
    // Two header lines: names with units, then the window's boxes.
    QStringList names{QStringLiteral("design"), QStringLiteral("filter"), QStringLiteral("given")};
    QStringList boxNames{QString(), QString(), QString()};
    for (const auto& column : kLoopColumns) {
        names << QString::fromLatin1(column.header);
        boxNames << QText(column.box);
    }
    // One series names its columns; designs rounded to several show them all.
    QStringList seriesNames;
    for (const ESeries e : shape.series)
        seriesNames << seriesName(e);
    const QString series = seriesNames.join('|');
    for (const Component& component : kComponents) {
        if (!hasColumn(component, m_anyThird, m_anyFourth))
            continue;
        QStringList boxes;
        if (m_anySecond && !component.secondOrderBox.empty())
            boxes << QText(component.secondOrderBox);
        if (m_anyThird && !component.thirdOrderBox.empty())
            boxes << QText(component.thirdOrderBox);
        names << QStringLiteral("%1 %2").arg(component.name, component.unit);
        boxNames << boxes.join('|');
        if (m_anySeries) {
            names << QStringLiteral("%1 %2").arg(component.name, series);
            boxNames << QString();
        }
    }
    const QStringList titles{QStringLiteral("parts"), series + QStringLiteral(" parts")};
    for (qsizetype i = 0; i < (m_anySeries ? 2 : 1); ++i) {
        names << QStringLiteral("fc kHz") << QStringLiteral("PM deg")
              << QStringLiteral("f-3dB kHz");
        boxNames << titles[i] << titles[i] << titles[i];
    }
    // The fitted loop: the frequency figures, peaking, the real lock time, the sampled margin.
    const QString fitted = QStringLiteral("fitted");
    names << QStringLiteral("fc kHz") << QStringLiteral("PM deg") << QStringLiteral("f-3dB kHz")
          << QStringLiteral("pk dB") << QStringLiteral("LT ms") << QStringLiteral("PMs deg");
    boxNames << fitted << fitted << fitted << fitted << fitted << QStringLiteral("sampled");
    // The fitted loop's noise over the band, and its first reference spur.
    const QString noise = QStringLiteral("noise");
    names << QStringLiteral("jitter fs") << QStringLiteral("phase deg")
          << QStringLiteral("spur dBc");
    boxNames << noise << noise << noise;
    if (m_anyMonteCarlo) {
        const QString run = QStringLiteral("boards");
        names << QStringLiteral("PM p1 deg") << QStringLiteral("LT p99 ms")
              << QStringLiteral("yield %");
        boxNames << run << run << run;
    }
    if (m_anySimulation) {
        const QString simulated = QStringLiteral("simulated");
        names << QStringLiteral("LT ms") << QStringLiteral("slips");
        boxNames << simulated << simulated;
    }
    m_header = {names, boxNames};
    m_columns = columnsOf(shape);
    m_widths = QList<qsizetype>(names.size(), 0);
    for (const QStringList& line : m_header)
        widen(line);
}

void TableWriter::measure(const DesignReport& report, qsizetype index) {
    widen(cells(report, index));
}

QByteArray TableWriter::measureAndKeep(const DesignReport& report, qsizetype index) {
    const QStringList row = cells(report, index);
    widen(row);
    return row.join(kUnitSeparator).toUtf8() + '\n';
}

QString TableWriter::rowOf(QByteArrayView kept) const {
    return line(QString::fromUtf8(kept).split(kUnitSeparator));
}

TableWriter TableWriter::EveryColumn() {
    TableWriter every(TableShape{true, true, {ESeries::E24}, true, true, true});
    every.m_widths.fill(0); // its rows' widths alone, for the table they are shown in
    return every;
}

void TableWriter::includeColumns(const TableWriter& every) {
    for (qsizetype c = 0; c < m_widths.size(); ++c)
        m_widths[c] = std::max(m_widths[c], every.m_widths[m_columns[c]]);
}

QString TableWriter::rowOfEvery(QByteArrayView kept) const {
    const QStringList every = QString::fromUtf8(kept).split(kUnitSeparator);
    QStringList cells;
    cells.reserve(m_columns.size());
    for (const qsizetype c : m_columns)
        cells << every[c];
    return line(cells);
}

void TableWriter::include(const TableWriter& part) {
    for (qsizetype c = 0; c < m_widths.size() && c < part.m_widths.size(); ++c)
        m_widths[c] = std::max(m_widths[c], part.m_widths[c]);
}

QString TableWriter::header() const {
    return line(m_header[0]) + line(m_header[1]);
}

QString TableWriter::row(const DesignReport& report, qsizetype index) const {
    return line(cells(report, index));
}

void TableWriter::widen(const QStringList& cells) {
    for (qsizetype c = 0; c < cells.size() && c < m_widths.size(); ++c)
        m_widths[c] = std::max(m_widths[c], cells[c].size());
}

QStringList TableWriter::cells(const DesignReport& report, qsizetype index) const {
    QStringList row;
    // A design by margin has none of the window's results: its parts are its own.
    const bool byMargin = report.input.byMargin.has_value();
    const bool given = report.input.request.mode == DesignMode::FromLockTime;
    row << (report.input.name.isEmpty() ? QString::number(index + 1)
                                        : TerminalText(report.input.name))
        << orderText(orderOf(report.input))
        << (byMargin ? QStringLiteral("margin")
            : given  ? QStringLiteral("lock time")
                     : QStringLiteral("bandwidth"));
    for (const auto& column : kLoopColumns)
        row << (byMargin ? kNone : resultText(report, column.box));
    const bool analysed = report.analysis.has_value();
    for (const Component& component : kComponents) {
        if (!hasColumn(component, m_anyThird, m_anyFourth))
            continue;
        const bool has = orderOf(report.input) >= component.lowestOrder;
        const std::string_view box =
            report.thirdOrder() ? component.thirdOrderBox : component.secondOrderBox;
        if (byMargin)
            row << (has && analysed
                        ? formatted(report.exact.parts.*component.part * component.scale,
                                    kPatternComponent)
                        : kNone);
        else
            row << (box.empty() ? kNone : resultText(report, box));
        if (m_anySeries)
            row << (has && analysed && report.series
                        ? formatted(report.rounded.parts.*component.part * component.scale,
                                    kPatternComponent)
                        : kNone);
    }
    addAnalysisCells(row, report.exact);
    if (m_anySeries)
        addAnalysisCells(row, report.rounded);
    addFittedCells(row, report.fitted);
    addNoiseCells(row, report);
    if (m_anyMonteCarlo)
        addMonteCarloCells(row, report);
    if (m_anySimulation)
        addSimulationCells(row, report);
    return row;
}

QString TableWriter::line(const QStringList& cells) const {
    QStringList justified;
    for (qsizetype c = 0; c < cells.size(); ++c)
        justified << (c < 3 ? cells[c].leftJustified(m_widths[c])
                            : cells[c].rightJustified(m_widths[c]));
    QString text = justified.join(QStringLiteral("  "));
    while (text.endsWith(' '))
        text.chop(1);
    return text + '\n';
}

QString FormatTable(const QList<DesignReport>& reports) {
    TableShape shape;
    for (const DesignReport& report : reports) {
        const int order = orderOf(report.input);
        (order >= 3 ? shape.anyThird : shape.anySecond) = true;
        shape.anyFourth |= order == 4;
        if (report.series && !shape.series.contains(*report.series))
            shape.series << *report.series;
        shape.anyMonteCarlo |= report.monteCarlo.has_value();
        shape.anySimulation |= report.input.simulate;
    }
    std::sort(shape.series.begin(), shape.series.end());
    TableWriter table(shape);
    for (qsizetype i = 0; i < reports.size(); ++i)
        table.measure(reports[i], i);
    QString text = table.header();
    for (qsizetype i = 0; i < reports.size(); ++i)
        text += table.row(reports[i], i);
    return text;
}

QByteArray JsonListStart() {
    return "[\n";
}

QByteArray JsonListItem(const DesignReport& report, bool first) {
    const CalculateRequest& request = report.input.request;
    const bool pfd = report.phaseFrequencyDetector();
    JsonText inputs = JsonText::Object();
    for (const InputBox& box : kInputBoxes)
        inputs.insert(box.option, InputText(report.input, box));
    inputs.insert(kDetectorOption, request.detectorType);
    inputs.insert(kOrderOption, request.filterOrder);
    inputs.insert("given", GivenQuantityBox(request.mode).option);
    if (report.input.byMargin) {
        inputs.insert(margin_keys::kMethod, std::string_view("margin"));
        inputs.insert("margin", marginInputsJson(*report.input.byMargin));
    }

    JsonText boxes = JsonText::Object();
    for (const BoxText& result : report.outcome.results)
        boxes.insert(std::string_view(result.box), result.text);

    JsonText object = JsonText::Object();
    object.insert("inputs", std::move(inputs));
    object.insert("boxes", std::move(boxes));
    object.insert("design", designJson(report.design));
    object.insert("analysis", analysisJson(report.exact, pfd));
    if (!report.input.name.isEmpty())
        object.insert(kNameOption, report.input.name);
    if (report.series) {
        JsonText rounded = analysisJson(report.rounded, pfd);
        rounded.insert("series", seriesName(report.series));
        object.insert("rounded", std::move(rounded));
    }
    object.insert("fitted", analysisJson(report.fitted, pfd));
    if (report.analysis) {
        object.insert("checks", checksJson(report.analysis->report.checks));
        object.insert("requirements", requirementsJson(report));
        JsonText ends = JsonText::Object();
        ends.insert("start", bandEndJson(report.analysis->report.start, pfd));
        ends.insert("stop", bandEndJson(report.analysis->report.stop, pfd));
        object.insert("band_ends", std::move(ends));
    }
    if (report.monteCarlo)
        object.insert("monte_carlo",
                      monteCarloJson(*report.monteCarlo, report.input.analysis.tolerances));
    if (report.noise)
        object.insert("noise", noiseJson(*report.noise, report.sweep,
                                         analysis::ReferenceDivider(report.input.analysis.noise,
                                                                    report.design.RefFreq)));
    if (report.input.simulate) {
        JsonText simulation;
        // The tool's runs make both jumps or neither.
        if (report.simulation && report.simulation->forward && report.simulation->reverse) {
            simulation = simulationJson(*report.simulation->forward);
            simulation.insert("reverse", simulationJson(*report.simulation->reverse));
            if (report.overPhase)
                simulation.insert("over_phase", overPhaseJson(*report.overPhase));
        }
        object.insert("simulation", std::move(simulation));
    }
    if (report.margin)
        object.insert("margin_design", marginDesignJson(*report.margin));
    // Indented one level deeper, as a member of the list.
    QByteArray text = first ? QByteArray() : QByteArray(",\n");
    text.reserve(8192);
    text += "    ";
    object.writeTo(text, 1);
    return text;
}

QByteArray JsonListEnd(bool empty) {
    return empty ? QByteArray("]\n") : QByteArray("\n]\n");
}

QByteArray FormatJson(const QList<DesignReport>& reports) {
    QByteArray text = JsonListStart();
    for (qsizetype i = 0; i < reports.size(); ++i)
        text += JsonListItem(reports[i], i == 0);
    return text + JsonListEnd(reports.isEmpty());
}

} // namespace marrowick::tool
