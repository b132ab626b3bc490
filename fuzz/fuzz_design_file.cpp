// Any bytes as a design file. A file that is refused says why, and when it is a JSON list (or
// one object) the reason names the first design at fault: that design alone is refused for the
// same reason and the ones before it are taken. A file that is taken gives one design an entry;
// its numbers read back from the boxes' texts to the very double, its texts are the boxes'
// texts, and the design file the window writes of each design gives the same design again, and
// the same file when written again; the
// analysis keys ("fit", "series", "tolerances", "monte_carlo", ...) give the settings the entry
// holds, and the margin keys ("method", "crossover-khz", ..., "margin-order") the margin design
// to the very double, by margin or beside the window's. Every design then runs through Calculate
// and the loop analysis (with a tolerance run of a few boards at most).
#include "design/constants.h"
#include "design/read_box_number.h"
#include "document/design_file.h"
#include "document/design_file_writer.h"
#include "document/design_list_scan.h"
#include "document/design_report.h"
#include "fuzz_check.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

using namespace marrowick;
using namespace marrowick::document;

/// The designs a JSON document lists: its array, or the one object it is.
QJsonArray entriesOf(const QJsonDocument& document) {
    return document.isArray() ? document.array() : QJsonArray{document.object()};
}

QByteArray fileOf(const QJsonArray& entries) {
    return QJsonDocument(entries).toJson(QJsonDocument::Compact);
}

bool sameInput(const DesignInput& a, const DesignInput& b) {
    const CalculateRequest &r = a.request, &s = b.request;
    return a.name == b.name && a.timeScale == b.timeScale && r.dampingFactor == s.dampingFactor &&
           r.freqTolerance == s.freqTolerance && r.chargePump == s.chargePump &&
           r.refFreq == s.refFreq && r.vcoStartFreq == s.vcoStartFreq &&
           r.vcoStopFreq == s.vcoStopFreq && r.vcoGain == s.vcoGain && r.lockTime == s.lockTime &&
           r.bandwidth == s.bandwidth && r.mode == s.mode && r.filterOrder == s.filterOrder &&
           r.detectorType == s.detectorType && a.byMargin == b.byMargin &&
           a.analysis.margin == b.analysis.margin && a.analysis.fit == b.analysis.fit;
}

/// The margin design an entry gives: by margin with "method": "margin", beside the window's
/// with any other margin key; each number the entry's, the crossover in kHz.
void checkMarginTaken(const QJsonObject& entry, const DesignInput& input) {
    const bool byMargin =
        entry.value(margin_keys::kMethod).toString().trimmed().toLower() == "margin";
    const bool anyKey = std::ranges::any_of(
        MarginKeys().mid(1), [&](const QString& key) { return entry.contains(key); });
    FUZZ_CHECK(input.byMargin.has_value() == byMargin);
    FUZZ_CHECK(input.analysis.margin.has_value() == (!byMargin && anyKey));
    FUZZ_CHECK(!(input.byMargin && input.analysis.margin));
    const auto& margin = byMargin ? input.byMargin : input.analysis.margin;
    if (!margin)
        return;
    FUZZ_CHECK(margin->order >= 2 && margin->order <= 4);
    const struct {
        const char* key;
        double scale;
        double value;
    } numbers[] = {{margin_keys::kCrossover, 1e3, margin->crossoverHz},
                   {margin_keys::kPhaseMargin, 1, margin->phaseMarginDeg},
                   {margin_keys::kGamma, 1, margin->gamma},
                   {margin_keys::kT31, 1, margin->t31},
                   {margin_keys::kT43, 1, margin->t43}};
    for (const auto& number : numbers) {
        FUZZ_CHECK(std::isfinite(number.value));
        if (entry.value(number.key).isDouble())
            FUZZ_CHECK(number.value == entry.value(number.key).toDouble() * number.scale);
    }
    // Calculate runs the window's order nearest a design by margin's: the third for the fourth.
    if (input.byMargin)
        FUZZ_CHECK((input.byMargin->order == 2) ==
                   (input.request.filterOrder == kSecondOrderFilter));
}

/// The design as the window writes it: read back, it is the same design, and written again the
/// same text.
QJsonObject writtenEntry(const DesignInput& input) {
    const QByteArray text = DesignFileText(input);
    QString error;
    const auto again = ParseSingleDesign(text, error);
    FUZZ_CHECK(again && sameInput(*again, input) && again->simulate == input.simulate);
    FUZZ_CHECK(DesignFileText(*again) == text);
    return QJsonDocument::fromJson(text).object();
}

void checkValuesTaken(const QJsonObject& entry, const DesignInput& input) {
    for (const InputBox& box : kInputBoxes) {
        const QJsonValue value = entry.value(QText(box.option));
        const std::string& text = InputText(input, box);
        if (value.isDouble()) {
            const double read = ReadBoxNumber(text);
            FUZZ_CHECK(read == value.toDouble() &&
                       std::signbit(read) == std::signbit(value.toDouble()));
        } else if (value.isString()) {
            FUZZ_CHECK(text == value.toString().toStdString());
        } else {
            FUZZ_CHECK(value.isUndefined());
        }
    }
    if (entry.value(kNameOption).isString())
        FUZZ_CHECK(input.name == entry.value(kNameOption).toString());
}

void checkSettingsTaken(const QJsonObject& entry, const DesignInput& input) {
    const analysis::AnalysisInputs& settings = input.analysis;
    const QJsonObject fit = entry.value("fit").toObject();
    FUZZ_CHECK(settings.fit.size() == std::size_t(fit.size()));
    for (auto it = fit.begin(); it != fit.end(); ++it) {
        FUZZ_CHECK(IsFitPartName(it.key()));
        const auto part = settings.fit.find(it.key().toStdString());
        FUZZ_CHECK(part != settings.fit.end() && std::isfinite(part->second));
        if (it.value().isDouble())
            FUZZ_CHECK(part->second == it.value().toDouble());
    }
    const QJsonValue series = entry.value("series");
    if (series.isString())
        FUZZ_CHECK(series.toString() == "exact"
                       ? !settings.series
                       : settings.series &&
                             series.toString().toStdString() == ESeriesName(*settings.series));
    else
        FUZZ_CHECK(series.isUndefined() && !settings.series);
    const analysis::Tolerances& t = settings.tolerances;
    for (const double percent :
         {t.capacitorPercent, t.resistorPercent, t.vcoGainPercent, t.pumpCurrentPercent})
        FUZZ_CHECK(percent >= 0 && percent <= 100);
    const QJsonObject run = entry.value("monte_carlo").toObject();
    if (run.value("trials").isDouble())
        FUZZ_CHECK(double(settings.monteCarloTrials) == run.value("trials").toDouble());
    FUZZ_CHECK(settings.monteCarloTrials <= kMostTrials && settings.seed <= kLargestSeed);
}

void checkRuns(DesignInput input, std::optional<ESeries> series) {
    // A few boards show the run works; a million would only slow the fuzzer.
    input.analysis.monteCarloTrials = std::min<std::size_t>(input.analysis.monteCarloTrials, 8);
    // So do some thousand periods of a simulated jump: an unstable fitted loop never locks and
    // would be simulated to the ten million periods of the limit.
    input.analysis.simulation.periodLimit =
        std::min<std::size_t>(input.analysis.simulation.periodLimit, 20000);
    const DesignReport report = RunDesign(input, series);
    const bool made = !report.outcome.problem && report.marginProblem.isEmpty();
    FUZZ_CHECK(ProblemOf(report).isEmpty() == made);
    FUZZ_CHECK(report.analysis.has_value() == made);
    FUZZ_CHECK(report.byMargin.has_value() == (made && input.byMargin.has_value()));
    FUZZ_CHECK(report.margin.has_value() == (made && input.analysis.margin.has_value()));
    if (report.byMargin)
        FUZZ_CHECK(report.exact.parts == report.byMargin->parts &&
                   report.order() == input.byMargin->order);
    if (report.margin)
        FUZZ_CHECK(report.margin->design.has_value() == report.margin->problem.isEmpty());
    FUZZ_CHECK(report.monteCarlo.has_value() ==
               (report.analysis && input.analysis.monteCarloTrials > 0));
    if (report.monteCarlo)
        FUZZ_CHECK(report.monteCarlo->trials == input.analysis.monteCarloTrials &&
                   report.monteCarlo->yield >= 0 && report.monteCarlo->yield <= 1);
    for (const PartsAnalysis* analysis : {&report.exact, &report.rounded, &report.fitted})
        if (analysis->loop)
            FUZZ_CHECK(std::isfinite(analysis->loop->crossoverHz) &&
                       std::isfinite(analysis->loop->phaseMarginDeg) &&
                       std::isfinite(analysis->loop->bandwidth3dBHz));
}

/// A list the entry-at-a-time check takes is the very list the whole parse gives: as many
/// entries, each of whose texts parses alone to the same value.
void checkListScan(const QByteArray& text, const QJsonDocument& document) {
    const auto count = CheckedListLength(text);
    if (!count)
        return;
    FUZZ_CHECK(document.isArray() && document.array().size() == *count);
    const QJsonArray entries = document.array();
    ListEntries scan(text);
    for (qsizetype i = 0; i < *count; ++i) {
        const QByteArrayView entry = scan.next();
        FUZZ_CHECK(!entry.isEmpty());
        const QJsonDocument alone = QJsonDocument::fromJson('[' + entry.toByteArray() + ']');
        FUZZ_CHECK(alone.isArray() && alone.array().size() == 1 &&
                   alone.array().at(0) == entries[i]);
    }
    FUZZ_CHECK(scan.next().isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const marrowick::fuzz::SlowestInput timer;
    const QByteArray text =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const auto designs = ParseDesignFile(text, error);
    const QJsonDocument document = QJsonDocument::fromJson(text);
    checkListScan(text, document);

    if (!designs) {
        FUZZ_CHECK(!error.isEmpty());
        if (document.isNull())
            return 0;
        const QJsonArray entries = entriesOf(document);
        if (entries.isEmpty())
            return 0;
        // "design N: why", N counted from 1. (Read by hand: a regular expression matches no
        // text with a lone surrogate in it, and a name or value may hold one.)
        const QString prefix = QStringLiteral("design ");
        FUZZ_CHECK(error.startsWith(prefix));
        const qsizetype colon = error.indexOf(QStringLiteral(": "), prefix.size());
        FUZZ_CHECK(colon > prefix.size());
        bool isNumber = false;
        const qsizetype number =
            error.mid(prefix.size(), colon - prefix.size()).toLongLong(&isNumber);
        FUZZ_CHECK(isNumber && error[prefix.size()] != '0' && error[prefix.size()].isDigit());
        FUZZ_CHECK(number >= 1 && number <= entries.size());
        const QString why = error.mid(colon + 2);
        FUZZ_CHECK(!why.isEmpty());
        QString alone;
        FUZZ_CHECK(!ParseDesignFile(fileOf({entries[number - 1]}), alone));
        FUZZ_CHECK(alone == QStringLiteral("design 1: ") + why);
        QJsonArray before;
        for (qsizetype i = 0; i + 1 < number; ++i)
            before.append(entries[i]);
        QString unused;
        FUZZ_CHECK(before.isEmpty() || ParseDesignFile(fileOf(before), unused));
        return 0;
    }

    FUZZ_CHECK(!document.isNull());
    const QJsonArray entries = entriesOf(document);
    FUZZ_CHECK(designs->size() == entries.size());
    QJsonArray written;
    for (qsizetype i = 0; i < designs->size(); ++i) {
        const DesignInput& input = designs->at(i);
        checkValuesTaken(entries[i].toObject(), input);
        checkSettingsTaken(entries[i].toObject(), input);
        checkMarginTaken(entries[i].toObject(), input);
        written.append(writtenEntry(input));
        const int series = int((size + std::size_t(i)) % 5);
        checkRuns(input, series == 4 ? std::nullopt : std::optional(ESeries(series)));
    }

    QString rewrittenError;
    const auto again = ParseDesignFile(fileOf(written), rewrittenError);
    FUZZ_CHECK(again && again->size() == designs->size());
    for (qsizetype i = 0; i < designs->size(); ++i)
        FUZZ_CHECK(sameInput(again->at(i), designs->at(i)));
    return 0;
}
