// The analysis settings from the options' texts and a design file's values, read the same way.
#include "document/analysis_settings.h"

#include "analysis/engineering_units.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace marrowick::document {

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

/// A frequency: a number in Hz, or a text such as "1k", "2.5 MHz" or "1e3"; empty for anything
/// else, a part's unit (F, ohm) included, and for a value that is not finite.
std::optional<double> frequencyOf(const QJsonValue& value) {
    if (value.isDouble())
        return std::isfinite(value.toDouble()) ? std::optional(value.toDouble()) : std::nullopt;
    if (!value.isString())
        return std::nullopt;
    QString text = value.toString().trimmed();
    if (text.endsWith(QLatin1String("Hz"), Qt::CaseInsensitive))
        text.chop(2);
    if (text.trimmed().endsWith('F') || endsWithResistorUnit(text))
        return std::nullopt;
    return analysis::ReadEngineering(text.toStdString());
}

std::optional<double> finiteOf(const QJsonValue& value) {
    const auto number = numberOf(value);
    return number && std::isfinite(*number) ? number : std::nullopt;
}

/// A profile's points in order, each offset above 0 and past the one before; `error` says what
/// is wrong with the first that is not.
std::optional<analysis::NoiseProfile> risingProfile(analysis::NoiseProfile points, QString& error) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double offset = points[i].offsetHz;
        if (!(offset > 0)) {
            error = QStringLiteral("takes offsets above 0 Hz, not %1").arg(offset, 0, 'g', 17);
            return std::nullopt;
        }
        if (i > 0 && !(offset > points[i - 1].offsetHz)) {
            error = QStringLiteral("takes rising offsets, not %1 Hz after %2 Hz")
                        .arg(offset, 0, 'g', 17)
                        .arg(points[i - 1].offsetHz, 0, 'g', 17);
            return std::nullopt;
        }
    }
    return points;
}

/// A number of the noise inputs: its key, what it takes, and where it goes.
struct NoiseNumber {
    const char* key;
    const char* takes;
    std::optional<double> NoiseSettings::*setting;
    /// Empty for the reference oscillator's frequency, which the inputs hold as an optional and
    /// which is read as a frequency, prefixes and all.
    double analysis::NoiseInputs::*input;
};

const NoiseNumber kNoiseNumbers[] = {
    {"reference_hz", "the reference oscillator's frequency in Hz (10M, 1e7)",
     &NoiseSettings::referenceHz, nullptr},
    {"fom_dbc_hz", "the chip's normalised floor in dBc/Hz", &NoiseSettings::fomDbcHz,
     &analysis::NoiseInputs::fomDbcHz},
    {"fom_flicker_dbc_hz", "the chip's normalised flicker noise in dBc/Hz",
     &NoiseSettings::fomFlickerDbcHz, &analysis::NoiseInputs::fomFlickerDbcHz},
    {"temperature_k", "the filter's temperature in kelvin", &NoiseSettings::temperatureK,
     &analysis::NoiseInputs::temperatureK},
    {"leakage_na", "the charge pump's leakage in nA", &NoiseSettings::leakageNa,
     &analysis::NoiseInputs::leakageNa},
    {"mismatch_percent", "the pumps' mismatch in percent of Icp", &NoiseSettings::mismatchPercent,
     &analysis::NoiseInputs::mismatchPercent},
    {"reset_pulse_ns", "the detector's reset pulse in ns", &NoiseSettings::resetPulseNs,
     &analysis::NoiseInputs::resetPulseNs},
};

void put(analysis::NoiseInputs& inputs, const NoiseNumber& number, double value) {
    if (number.input)
        inputs.*number.input = value;
    else
        inputs.referenceHz = value;
}

/// The noise analysis's own verdict on one value, put among the defaults: what it refuses
/// alone is refused here, under the value's own name.
bool acceptedAlone(const analysis::NoiseInputs& probe, const QJsonValue& value, QString& error) {
    if (const auto problem = analysis::NoiseInputsProblem(probe)) {
        error = QStringLiteral("cannot be \"%1\": %2")
                    .arg(shown(value), QString::fromStdString(*problem));
        return false;
    }
    return true;
}

/// Two ends, low below high, from a text "LOW,HIGH" or a list [low, high], each read by `end`.
template <typename End>
std::optional<std::pair<double, double>> endsOf(const QJsonValue& value, const End& end) {
    QJsonArray ends;
    if (value.isString())
        for (const QString& text : value.toString().split(','))
            ends.append(text);
    else if (value.isArray())
        ends = value.toArray();
    const auto low = ends.size() == 2 ? end(ends[0]) : std::nullopt;
    const auto high = ends.size() == 2 ? end(ends[1]) : std::nullopt;
    if (low && high && *low < *high)
        return std::pair(*low, *high);
    return std::nullopt;
}

/// A value as a message quotes it, a list written out.
QString writtenOut(const QJsonValue& value) {
    return value.isArray()
               ? QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact))
               : shown(value);
}

/// A number of the simulation's options: its key, what it takes, where it goes and which
/// values it takes.
struct SimulationNumber {
    const char* key;
    const char* takes;
    std::optional<double> SimulationSettings::*setting;
    bool (*accepts)(double);
};

bool notNegative(double value) {
    return value >= 0;
}
bool anyNumber(double) {
    return true;
}
/// At 100 % one of the pumps would be off altogether.
bool withinHundred(double percent) {
    return std::fabs(percent) < 100;
}

const SimulationNumber kSimulationNumbers[] = {
    {"reset_delay_ns", "the detector's reset delay in ns, 0 or more",
     &SimulationSettings::resetDelayNs, notNegative},
    {"v0_v", "the control voltage at the start in V", &SimulationSettings::v0V, anyNumber},
    {"leakage_na", "the charge pump's leakage in nA, 0 or more", &SimulationSettings::leakageNa,
     notNegative},
    {"mismatch_percent", "the pumps' mismatch in percent of Icp, above -100 and below 100",
     &SimulationSettings::mismatchPercent, withinHundred},
};

/// The pairs of the simulation's options: rails and the VCO's range.
struct SimulationRange {
    const char* key;
    const char* takes;
    std::optional<std::pair<double, double>> SimulationSettings::*setting;
    bool frequency; ///< read as a frequency, prefixes and all; else a plain number
};

const SimulationRange kSimulationRanges[] = {
    {"rails_v",
     "the pump's lowest and highest output in V, the first below the second (0.5,4.5 or "
     "[0.5, 4.5])",
     &SimulationSettings::railsV, false},
    {"vco_range_hz",
     "the VCO's lowest and highest frequency in Hz, the first below the second (2.3G,2.6G or "
     "[2.3e9, 2.6e9])",
     &SimulationSettings::vcoRangeHz, true},
};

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
    NoiseSettings& noise = settings.noise;
    over(noise.reference, entry.noise.reference);
    over(noise.vco, entry.noise.vco);
    for (const NoiseNumber& number : kNoiseNumbers)
        over(noise.*number.setting, entry.noise.*number.setting);
    over(noise.bandHz, entry.noise.bandHz);
    over(settings.simulate, entry.simulate);
    for (const SimulationNumber& number : kSimulationNumbers)
        over(settings.simulation.*number.setting, entry.simulation.*number.setting);
    for (const SimulationRange& range : kSimulationRanges)
        over(settings.simulation.*range.setting, entry.simulation.*range.setting);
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
    const NoiseSettings& noise = settings.noise;
    inputs.noise.reference = noise.reference.value_or(inputs.noise.reference);
    inputs.noise.vco = noise.vco.value_or(inputs.noise.vco);
    for (const NoiseNumber& number : kNoiseNumbers)
        if (const auto& value = noise.*number.setting)
            put(inputs.noise, number, *value);
    if (noise.bandHz) {
        inputs.noise.bandLowHz = noise.bandHz->first;
        inputs.noise.bandHighHz = noise.bandHz->second;
    }
    const SimulationSettings& simulation = settings.simulation;
    analysis::SimulationOptions& options = inputs.simulation;
    options.resetDelayNs = simulation.resetDelayNs.value_or(options.resetDelayNs);
    options.leakageNa = simulation.leakageNa.value_or(options.leakageNa);
    options.mismatchPercent = simulation.mismatchPercent.value_or(options.mismatchPercent);
    if (simulation.v0V)
        options.v0V = simulation.v0V;
    if (simulation.railsV)
        options.railsV = simulation.railsV;
    if (simulation.vcoRangeHz)
        options.vcoRangeHz = simulation.vcoRangeHz;
    return inputs;
}

bool SimulationAsked(const AnalysisSettings& settings) {
    return settings.simulate.value_or(false);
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

std::optional<analysis::NoiseProfile> ReadNoiseProfile(const QJsonValue& value, QString& error) {
    analysis::NoiseProfile points;
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        if (text == QLatin1String("none"))
            return points;
        for (const QString& item : text.split(',')) {
            const QStringList pair = item.split(':');
            const auto offset = pair.size() == 2 ? frequencyOf(pair[0]) : std::nullopt;
            const auto level = pair.size() == 2 ? finiteOf(pair[1]) : std::nullopt;
            if (!offset || !level) {
                error = QStringLiteral("takes OFFSET:DBC_HZ pairs at rising offsets separated by "
                                       "commas (10:-100,1k:-145), or none, not \"%1\"")
                            .arg(item);
                return std::nullopt;
            }
            points.push_back({*offset, *level});
        }
        return risingProfile(std::move(points), error);
    }
    if (value.isArray()) {
        for (const QJsonValue point : value.toArray()) {
            const QJsonArray pair = point.toArray();
            const auto offset = pair.size() == 2 ? frequencyOf(pair[0]) : std::nullopt;
            const auto level = pair.size() == 2 ? finiteOf(pair[1]) : std::nullopt;
            if (!point.isArray() || !offset || !level) {
                error = QStringLiteral("takes a list of [offset_hz, dbc_hz] pairs at rising "
                                       "offsets ([[10, -100], [1000, -145]]), not \"%1\"")
                            .arg(point.isArray() ? QString::fromUtf8(QJsonDocument(pair).toJson(
                                                       QJsonDocument::Compact))
                                                 : shown(point));
                return std::nullopt;
            }
            points.push_back({*offset, *level});
        }
        return risingProfile(std::move(points), error);
    }
    error = QStringLiteral("takes a list of [offset_hz, dbc_hz] pairs or a text of OFFSET:DBC_HZ "
                           "pairs, not \"%1\"")
                .arg(shown(value));
    return std::nullopt;
}

std::optional<std::pair<double, double>> ReadNoiseBand(const QJsonValue& value, QString& error) {
    QJsonArray ends;
    if (value.isString())
        for (const QString& end : value.toString().split(','))
            ends.append(end);
    else if (value.isArray())
        ends = value.toArray();
    const auto low = ends.size() == 2 ? frequencyOf(ends[0]) : std::nullopt;
    const auto high = ends.size() == 2 ? frequencyOf(ends[1]) : std::nullopt;
    if (low && high && *low > 0 && *low < *high)
        return std::pair(*low, *high);
    error = QStringLiteral("takes the lowest and the highest offset in Hz, above 0 and the first "
                           "below the second (1k,10M or [1000, 1e7]), not \"%1\"")
                .arg(value.isArray()
                         ? QString::fromUtf8(
                               QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact))
                         : shown(value));
    return std::nullopt;
}

const QStringList& NoiseKeys() {
    static const QStringList keys = [] {
        QStringList list{QStringLiteral("reference"), QStringLiteral("vco")};
        for (const NoiseNumber& number : kNoiseNumbers)
            list << QLatin1String(number.key);
        list << QStringLiteral("band_hz");
        return list;
    }();
    return keys;
}

QString NoiseOption(const QString& key) {
    return QStringLiteral("noise-") + QString(key).replace('_', '-');
}

bool ReadNoiseValue(const QString& key, const QJsonValue& value, NoiseSettings& noise,
                    QString& error) {
    analysis::NoiseInputs probe;
    if (key == QLatin1String("reference") || key == QLatin1String("vco")) {
        const auto profile = ReadNoiseProfile(value, error);
        if (!profile)
            return false;
        (key == QLatin1String("reference") ? probe.reference : probe.vco) = *profile;
        if (!acceptedAlone(probe, value, error))
            return false;
        (key == QLatin1String("reference") ? noise.reference : noise.vco) = *profile;
        return true;
    }
    if (key == QLatin1String("band_hz")) {
        const auto band = ReadNoiseBand(value, error);
        if (!band)
            return false;
        probe.bandLowHz = band->first;
        probe.bandHighHz = band->second;
        if (!acceptedAlone(probe, value, error))
            return false;
        noise.bandHz = band;
        return true;
    }
    for (const NoiseNumber& number : kNoiseNumbers) {
        if (key != QLatin1String(number.key))
            continue;
        const auto given = number.input ? finiteOf(value) : frequencyOf(value);
        if (!given) {
            error = QStringLiteral("takes %1, not \"%2\"")
                        .arg(QLatin1String(number.takes), shown(value));
            return false;
        }
        put(probe, number, *given);
        if (!acceptedAlone(probe, value, error))
            return false;
        noise.*number.setting = given;
        return true;
    }
    error = QStringLiteral("is no noise value (they are %1)").arg(NoiseKeys().join(", "));
    return false;
}

const QStringList& SimulationKeys() {
    static const QStringList keys{"reset_delay_ns", "rails_v",          "v0_v",
                                  "leakage_na",     "mismatch_percent", "vco_range_hz"};
    return keys;
}

QString SimulationOption(const QString& key) {
    return QStringLiteral("sim-") + QString(key).replace('_', '-');
}

bool ReadSimulationValue(const QString& key, const QJsonValue& value,
                         SimulationSettings& simulation, QString& error) {
    for (const SimulationNumber& number : kSimulationNumbers) {
        if (key != QLatin1String(number.key))
            continue;
        const auto given = finiteOf(value);
        if (!given || !number.accepts(*given)) {
            error = QStringLiteral("takes %1, not \"%2\"")
                        .arg(QLatin1String(number.takes), writtenOut(value));
            return false;
        }
        simulation.*number.setting = given;
        return true;
    }
    for (const SimulationRange& range : kSimulationRanges) {
        if (key != QLatin1String(range.key))
            continue;
        const auto given = range.frequency ? endsOf(value, frequencyOf) : endsOf(value, finiteOf);
        if (!given) {
            error = QStringLiteral("takes %1, not \"%2\"")
                        .arg(QLatin1String(range.takes), writtenOut(value));
            return false;
        }
        simulation.*range.setting = given;
        return true;
    }
    error = QStringLiteral("is no simulation value (they are %1)").arg(SimulationKeys().join(", "));
    return false;
}

bool IsSettingsKey(const QString& key) {
    using namespace settings_keys;
    const auto names = {
        kFit,           kSeries, kTolerances, kMonteCarlo, kMarginThreshold, kVcoGainAtStart,
        kVcoGainAtStop, kNoise,  kSimulate,   kSimulation};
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
    if (key == QLatin1String(kNoise))
        return objectOf(NoiseKeys(), [&](const QString& inner, const QJsonValue& v) {
            return ReadNoiseValue(inner, v, settings.noise, why);
        });
    if (key == QLatin1String(kSimulate)) {
        if (!value.isBool()) {
            error = QStringLiteral("%1 takes true or false, not \"%2\"").arg(quoted, shown(value));
            return false;
        }
        settings.simulate = value.toBool();
        return true;
    }
    if (key == QLatin1String(kSimulation))
        return objectOf(SimulationKeys(), [&](const QString& inner, const QJsonValue& v) {
            return ReadSimulationValue(inner, v, settings.simulation, why);
        });
    error = QStringLiteral("unknown design value %1").arg(quoted);
    return false;
}

} // namespace marrowick::document
