// The analysis settings from the options' texts and a design file's values, read the same way.
#include "tool/analysis_settings.h"

#include "analysis/engineering_units.h"

#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace marrowick::tool {

namespace {

const QStringList kFitParts{"C1", "C2", "R2", "R3", "C3", "R4", "C4"};

/// A value as a message quotes it: a text or a number as written, else what kind of value it is.
QString shown(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isNull())
        return QStringLiteral("null");
    return value.isArray() ? QStringLiteral("a list") : QStringLiteral("an object");
}

/// A number, or a text holding one (spaces around allowed); empty for anything else.
std::optional<double> numberOf(const QJsonValue& value) {
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

/// A whole number from 0 to `largest`: a number of that value, or a text of digits alone.
std::optional<std::uint64_t> wholeOf(const QJsonValue& value, std::uint64_t largest) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (!(number >= 0 && number <= double(largest)) || std::floor(number) != number)
            return std::nullopt;
        return std::uint64_t(number);
    }
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty() || text.size() > 20 ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok);
    return ok && number <= largest ? std::optional<std::uint64_t>(number) : std::nullopt;
}

bool endsWithResistorUnit(const QString& text) {
    const QString t = text.trimmed();
    return t.endsWith(QLatin1String("ohm"), Qt::CaseInsensitive) || t.endsWith(QChar(0x3a9)) ||
           t.endsWith(QChar(0x2126));
}

} // namespace

AnalysisSettings SettingsOver(const AnalysisSettings& entry, const AnalysisSettings& base) {
    AnalysisSettings settings = base;
    if (entry.series)
        settings.series = entry.series;
    for (const auto& [part, value] : entry.fit)
        settings.fit[part] = value;
    const auto over = [](auto& to, const auto& from) {
        if (from)
            to = from;
    };
    over(settings.capacitorPercent, entry.capacitorPercent);
    over(settings.resistorPercent, entry.resistorPercent);
    over(settings.vcoGainPercent, entry.vcoGainPercent);
    over(settings.pumpCurrentPercent, entry.pumpCurrentPercent);
    over(settings.trials, entry.trials);
    over(settings.seed, entry.seed);
    over(settings.marginThresholdDeg, entry.marginThresholdDeg);
    over(settings.vcoGainAtStart, entry.vcoGainAtStart);
    over(settings.vcoGainAtStop, entry.vcoGainAtStop);
    return settings;
}

analysis::AnalysisInputs InputsOf(const AnalysisSettings& settings) {
    analysis::AnalysisInputs inputs;
    inputs.series = settings.series.value_or(std::nullopt);
    inputs.fit = settings.fit;
    analysis::Tolerances& t = inputs.tolerances;
    t.capacitorPercent = settings.capacitorPercent.value_or(t.capacitorPercent);
    t.resistorPercent = settings.resistorPercent.value_or(t.resistorPercent);
    t.vcoGainPercent = settings.vcoGainPercent.value_or(t.vcoGainPercent);
    t.pumpCurrentPercent = settings.pumpCurrentPercent.value_or(t.pumpCurrentPercent);
    inputs.monteCarloTrials = settings.trials.value_or(0);
    inputs.seed = settings.seed.value_or(1);
    inputs.marginThresholdDeg = settings.marginThresholdDeg.value_or(inputs.marginThresholdDeg);
    inputs.vcoGainAtStart = settings.vcoGainAtStart;
    inputs.vcoGainAtStop = settings.vcoGainAtStop;
    return inputs;
}

bool IsFitPartName(const QString& name) {
    return kFitParts.contains(name);
}

std::optional<double> ReadFitValue(const QString& part, const QJsonValue& value, QString& error) {
    const bool capacitor = part.startsWith('C');
    const QString unit = capacitor ? QStringLiteral("a capacitance in farads (2.2e-9, 2.2n, 2.2nF)")
                                   : QStringLiteral("a resistance in ohms (4700, 4.7k, 4k7)");
    error = QStringLiteral("%1 takes %2, not \"%3\"").arg(part, unit, shown(value));
    if (value.isDouble())
        return std::isfinite(value.toDouble()) ? std::optional(value.toDouble()) : std::nullopt;
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    // A capacitor in ohms or a resistor in farads is a slip, not a value.
    if (capacitor ? endsWithResistorUnit(text) : text.trimmed().endsWith('F'))
        return std::nullopt;
    return analysis::ReadEngineering(text.toStdString());
}

std::optional<std::map<std::string, double, std::less<>>> ReadFitList(const QString& text,
                                                                      QString& error) {
    std::map<std::string, double, std::less<>> fit;
    const QStringList items = text.split(',');
    for (const QString& item : items) {
        const qsizetype equals = item.indexOf('=');
        if (equals < 0) {
            error = QStringLiteral("takes PART=VALUE pairs separated by commas "
                                   "(C1=2.2n,R2=1.2k), not \"%1\"")
                        .arg(item);
            return std::nullopt;
        }
        const QString part = item.left(equals).trimmed();
        if (!IsFitPartName(part)) {
            error = QStringLiteral("names no part \"%1\": the parts are %2")
                        .arg(part, kFitParts.join(QStringLiteral(", ")));
            return std::nullopt;
        }
        if (fit.contains(part.toStdString())) {
            error = QStringLiteral("gives %1 twice").arg(part);
            return std::nullopt;
        }
        const auto value = ReadFitValue(part, item.mid(equals + 1), error);
        if (!value)
            return std::nullopt;
        fit[part.toStdString()] = *value;
    }
    return fit;
}

std::optional<std::optional<ESeries>> ReadSeries(const QString& text, QString& error) {
    if (text == QLatin1String("exact"))
        return std::optional<ESeries>();
    if (const auto series = ParseESeries(text.toStdString()))
        return std::optional<ESeries>(*series);
    error = QStringLiteral("takes exact, E6, E12, E24, E48, E96 or E192, not \"%1\"").arg(text);
    return std::nullopt;
}

std::optional<double> ReadPercent(const QJsonValue& value, QString& error) {
    const auto number = numberOf(value);
    if (number && *number >= 0 && *number <= 100)
        return number;
    error = QStringLiteral("takes a tolerance in percent, 0 to 100, not \"%1\"").arg(shown(value));
    return std::nullopt;
}

std::optional<std::size_t> ReadTrials(const QJsonValue& value, QString& error) {
    if (const auto trials = wholeOf(value, kMostTrials))
        return std::size_t(*trials);
    error = QStringLiteral("takes a whole number of trials, 0 to %1, not \"%2\"")
                .arg(kMostTrials)
                .arg(shown(value));
    return std::nullopt;
}

std::optional<std::uint64_t> ReadSeed(const QJsonValue& value, QString& error) {
    if (const auto seed = wholeOf(value, kLargestSeed))
        return seed;
    error = QStringLiteral("takes a whole number, 0 to %1, not \"%2\"")
                .arg(kLargestSeed)
                .arg(shown(value));
    return std::nullopt;
}

std::optional<double> ReadDegrees(const QJsonValue& value, QString& error) {
    const auto number = numberOf(value);
    if (number && std::isfinite(*number))
        return number;
    error = QStringLiteral("takes a phase margin in degrees, not \"%1\"").arg(shown(value));
    return std::nullopt;
}

std::optional<double> ReadVcoGain(const QJsonValue& value, QString& error) {
    const auto number = numberOf(value);
    if (number && *number > 0 && std::isfinite(*number * 1e6))
        return *number * 1e6;
    error = QStringLiteral("takes the VCO's gain in MHz/V, above 0, not \"%1\"").arg(shown(value));
    return std::nullopt;
}

bool IsSettingsKey(const QString& key) {
    using namespace settings_keys;
    const auto names = {
        kFit, kSeries, kTolerances, kMonteCarlo, kMarginThreshold, kVcoGainAtStart, kVcoGainAtStop};
    return std::ranges::any_of(names, [&](const char* name) { return key == QLatin1String(name); });
}

bool ReadSettingsKey(const QString& key, const QJsonValue& value, AnalysisSettings& settings,
                     QString& error) {
    using namespace settings_keys;
    const QString quoted = QStringLiteral("\"%1\"").arg(key);
    QString why;
    // An object of known inner keys, each read by `read`.
    const auto objectOf = [&](const QStringList& known, const auto& read) {
        if (!value.isObject()) {
            error = QStringLiteral("%1 must be an object of %2").arg(quoted, known.join(", "));
            return false;
        }
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!known.contains(it.key())) {
                error = QStringLiteral("unknown value \"%1\" in %2 (it takes %3)")
                            .arg(it.key(), quoted, known.join(", "));
                return false;
            }
            if (!read(it.key(), it.value())) {
                error = QStringLiteral("%1: \"%2\" %3").arg(quoted, it.key(), why);
                return false;
            }
        }
        return true;
    };
    const auto single = [&](auto read, auto& to) {
        const auto given = read(value, why);
        if (!given) {
            error = quoted + ' ' + why;
            return false;
        }
        to = *given;
        return true;
    };

    if (key == QLatin1String(kFit)) {
        if (!value.isObject()) {
            error = QStringLiteral("%1 must be an object of part names and values "
                                   "({\"C1\": 2.2e-9, \"R2\": \"1.2k\"})")
                        .arg(quoted);
            return false;
        }
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!IsFitPartName(it.key())) {
                error = QStringLiteral("unknown part \"%1\" in %2 (the parts are %3)")
                            .arg(it.key(), quoted, kFitParts.join(", "));
                return false;
            }
            const auto part = ReadFitValue(it.key(), it.value(), why);
            if (!part) {
                error = QStringLiteral("%1: %2").arg(quoted, why);
                return false;
            }
            settings.fit[it.key().toStdString()] = *part;
        }
        return true;
    }
    if (key == QLatin1String(kSeries)) {
        const auto series = value.isString() ? ReadSeries(value.toString(), why) : std::nullopt;
        if (!series) {
            if (!value.isString())
                ReadSeries(shown(value), why);
            error = quoted + ' ' + why;
            return false;
        }
        settings.series = *series;
        return true;
    }
    if (key == QLatin1String(kTolerances))
        return objectOf({"c_percent", "r_percent", "kvco_percent", "icp_percent"},
                        [&](const QString& inner, const QJsonValue& v) {
                            const auto percent = ReadPercent(v, why);
                            if (!percent)
                                return false;
                            (inner == QLatin1String("c_percent")   ? settings.capacitorPercent
                             : inner == QLatin1String("r_percent") ? settings.resistorPercent
                             : inner == QLatin1String("kvco_percent")
                                 ? settings.vcoGainPercent
                                 : settings.pumpCurrentPercent) = *percent;
                            return true;
                        });
    if (key == QLatin1String(kMonteCarlo))
        return objectOf({"trials", "seed"}, [&](const QString& inner, const QJsonValue& v) {
            if (inner == QLatin1String("trials")) {
                const auto trials = ReadTrials(v, why);
                settings.trials = trials ? trials : settings.trials;
                return trials.has_value();
            }
            const auto seed = ReadSeed(v, why);
            settings.seed = seed ? seed : settings.seed;
            return seed.has_value();
        });
    if (key == QLatin1String(kMarginThreshold))
        return single(ReadDegrees, settings.marginThresholdDeg);
    if (key == QLatin1String(kVcoGainAtStart))
        return single(ReadVcoGain, settings.vcoGainAtStart);
    if (key == QLatin1String(kVcoGainAtStop))
        return single(ReadVcoGain, settings.vcoGainAtStop);
    error = QStringLiteral("unknown design value %1").arg(quoted);
    return false;
}

} // namespace marrowick::tool
