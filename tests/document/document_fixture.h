// Designs for the document's tests, made the way the tool and a design file make them: the
// window's boxes from "key=value" texts through DesignInputFrom, the analysis inputs from a
// design file entry's analysis keys ({"series": "E24"}) through the settings' readers.
#pragma once

#include "document/analysis_settings.h"
#include "document/design_input.h"
#include "document/design_report.h"
#include "document/pump_settings.h"
#include "document/result_rows.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace marrowick::testing {

/// The design of `values` ("lock-time-ms=0.13762", "order=3") with the analysis keys of
/// `settings`, a JSON object's text (empty for none); empty, with `error` set, where either is
/// refused.
inline std::optional<document::DesignInput> InputOf(const QStringList& values,
                                                    const QByteArray& settings, QString& error) {
    QMap<QString, QString> map;
    for (const QString& value : values)
        map.insert(value.section('=', 0, 0), value.section('=', 1));
    auto input = document::DesignInputFrom(map, error);
    if (!input)
        return input;
    document::AnalysisSettings read;
    const QJsonObject object = QJsonDocument::fromJson(settings).object();
    if (!settings.isEmpty() && object.isEmpty()) {
        error = QStringLiteral("the settings are no JSON object: ") + QString::fromUtf8(settings);
        return std::nullopt;
    }
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!document::ReadSettingsKey(it.key(), it.value(), read, error))
            return std::nullopt;
    // As a file of this version reads them.
    document::ResolveEarlierPump(read, document::PumpSource::File);
    // The margin design beside the window's is a design value, as the tool keeps it.
    const auto margin = input->analysis.margin;
    input->analysis = document::InputsOf(read);
    input->analysis.margin = margin;
    input->simulate = document::SimulationAsked(read);
    return input;
}

/// The defaults' loop designed from its lock time: the window's first Calculate.
inline const QStringList kLockTime{"lock-time-ms=0.13762"};
inline const QStringList kThirdOrder{"order=3", "lock-time-ms=0.13762"};

/// Runs designs once for every test of a program: the tolerance runs, sweeps and simulations
/// take a while, and several tests read the same design.
class ReportCache {
public:
    /// The report of `values` and `settings` (see inputOf), the bandwidth swept where `sweep`
    /// asks (41 designs more); null, with `error` set, where the input is refused.
    const document::DesignReport*
    of(QString& error, const QStringList& values, const QByteArray& settings,
       document::BandwidthSweepRun sweep = document::BandwidthSweepRun::Never) {
        const QString key = values.join('\n') + '\n' + QString::fromUtf8(settings) +
                            (sweep == document::BandwidthSweepRun::Always ? "\nswept" : "");
        for (const auto& [kept, report] : m_reports)
            if (kept == key)
                return report.get();
        const auto input = InputOf(values, settings, error);
        if (!input)
            return nullptr;
        m_reports.emplace_back(key, std::make_unique<document::DesignReport>(document::RunDesign(
                                        *input, document::MonteCarloRun::IfAsked, sweep)));
        return m_reports.back().second.get();
    }

private:
    std::vector<std::pair<QString, std::unique_ptr<document::DesignReport>>> m_reports;
};

/// Declares `var`, a pointer to the cached report of the values and the settings that follow it
/// (see ReportCache::of); fails the test with the reason where the input is refused, or where it
/// runs into a problem.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define RUN_DESIGN(var, ...)                                                                       \
    QString var##Error;                                                                            \
    const document::DesignReport* var = Reports().of(var##Error, __VA_ARGS__);                     \
    QVERIFY2(var, qPrintable(var##Error));                                                         \
    QVERIFY2(document::ProblemOf(*var).isEmpty(), qPrintable(document::ProblemOf(*var)));          \
    QVERIFY(var->analysis)
// NOLINTEND(bugprone-macro-parentheses)

/// The one process-wide cache the tests share.
ReportCache& Reports();

/// The value of the row `name` of `section`; empty where there is no such row.
inline std::optional<QString> RowValue(const QList<document::ResultRow>& rows,
                                       const QString& section, const QString& name) {
    for (const document::ResultRow& row : rows)
        if (row.section == section && row.name == name)
            return row.value;
    return std::nullopt;
}

} // namespace marrowick::testing
