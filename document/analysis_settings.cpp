// The analysis settings from the options' texts and a design file's values, read the same way.
#include "document/analysis_settings.h"

#include "analysis/engineering_units.h"
#include "document/json_values.h"
#include "document/pump_settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace marrowick::document {

namespace {

// Reads analysis settings from text or JSON values, lays one set over another and turns the result
// into the analysis inputs. The small readers return empty on bad input and put a phrase such as
// "takes ..., not ..." in the error, which the caller completes with the name of the option or
// key. ReadSettingsKey picks the reader for a design file's key and stores what it read. Values of
// catalogue rows are kept under the row's address, so the catalogue must stay in place while
// settings exist. This list of part names is both the test for a part and the text shown in
// errors.
const QStringList kFitParts{"C1", "C2", "R2", "R3", "C3", "R4", "C4"};

/// A profile's points in order, each offset above 0 and past the one before; `error` says what
/// is wrong with the first that is not.
std::optional<analysis::NoiseProfile> risingProfile(analysis::NoiseProfile points, QString& error) {
    // An empty profile and a single point above 0 both pass.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double offset = points[i].offsetHz;
        // Written as a negated comparison so that NaN is refused too.
        if (!(offset > 0)) {
            // Seventeen significant digits tell any two doubles apart, so two offsets that differ
            // only in the last digit do not look the same in the message.
            error = QStringLiteral("takes offsets above 0 Hz, not %1").arg(offset, 0, 'g', 17);
            return std::nullopt;
        }
        // Equal offsets are refused as well: 10 followed by 10 is not rising.
        if (i > 0 && !(offset > points[i - 1].offsetHz)) {
            error = QStringLiteral("takes rising offsets, not %1 Hz after %2 Hz")
                        .arg(offset, 0, 'g', 17)
                        .arg(points[i - 1].offsetHz, 0, 'g', 17);
            return std::nullopt;
        }
    }
    return points;
}

} // namespace

// Merges by what is present: fit parts and catalogue rows one by one, the series and the simulate
// choice as a whole. With C1 and R2 in the base and only R2 in the entry, the base's C1 stays. The
// earlier pump values and the simulationGroup flag are those of the base.
AnalysisSettings SettingsOver(const AnalysisSettings& entry, const AnalysisSettings& base) {
    AnalysisSettings settings = base;
    // This tests the outer optional, so an entry that says "exact", whose inner optional is empty,
    // still replaces a base's E24.
    if (entry.series)
        settings.series = entry.series;
    for (const auto& [part, value] : entry.fit)
        settings.fit[part] = value;
    // Tests whether a value was given, not what it is, so an entry's false overrides a base's
    // true.
    const auto over = [](auto& to, const auto& from) {
        if (from)
            to = from;
    };
    for (const auto& [row, value] : entry.catalogued)
        settings.catalogued[row] = value;
    over(settings.simulate, entry.simulate);
    return settings;
}

analysis::AnalysisInputs InputsOf(const AnalysisSettings& settings) {
    analysis::AnalysisInputs inputs;
    // A series not given and a series given as exact both become an empty series here.
    inputs.series = settings.series.value_or(std::nullopt);
    inputs.fit = settings.fit;
    // The tool runs no tolerance run unless one is asked for.
    inputs.monteCarloTrials = 0;
    // Runs after the trials are zeroed, so a row that sets them has the last word.
    for (const auto& [row, value] : settings.catalogued)
        row->set(inputs, value);
    return inputs;
}

bool SimulationAsked(const AnalysisSettings& settings) {
    return settings.simulate.value_or(false);
}

bool IsFitPartName(const QString& name) {
    return kFitParts.contains(name);
}

// Accepts a JSON number as it stands, in farads or ohms, or a text in engineering notation. The
// leading C of the part name decides between capacitor and resistor.
std::optional<double> ReadFitValue(const QString& part, const QJsonValue& value, QString& error) {
    const bool capacitor = part.startsWith('C');
    const QString unit = capacitor ? QStringLiteral("a capacitance in farads (2.2e-9, 2.2n, 2.2nF)")
                                   : QStringLiteral("a resistance in ohms (4700, 4.7k, 4k7)");
    // Filled in before anything is tested, so the text is there even on success; it means
    // something only when the result is empty. Unlike the other readers' phrases it already begins
    // with the part's name.
    error = QStringLiteral("%1 takes %2, not \"%3\"").arg(part, unit, ShownValue(value));
    if (value.isDouble())
        return std::isfinite(value.toDouble()) ? std::optional(value.toDouble()) : std::nullopt;
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    // A capacitor in ohms or a resistor in farads is a slip, not a value.
    if (capacitor ? EndsWithResistorUnit(text) : text.trimmed().endsWith('F'))
        return std::nullopt;
    return analysis::ReadEngineering(text.toStdString());
}

std::optional<std::map<std::string, double, std::less<>>> ReadFitList(const QString& text,
                                                                      QString& error) {
    std::map<std::string, double, std::less<>> fit;
    // An empty text splits into one empty item, and a trailing comma leaves one at the end; both
    // fail for want of an equals sign.
    const QStringList items = text.split(',');
    for (const QString& item : items) {
        const qsizetype equals = item.indexOf('=');
        if (equals < 0) {
            error = QStringLiteral("takes PART=VALUE pairs separated by commas "
                                   "(C1=2.2n,R2=1.2k), not \"%1\"")
                        .arg(item);
            return std::nullopt;
        }
        // Trimming allows a blank after a comma, as in "C1=2.2n, R2=1.2k". The name itself must
        // match in case, so "c1" is no part.
        const QString part = item.left(equals).trimmed();
        if (!IsFitPartName(part)) {
            error = QStringLiteral("names no part \"%1\": the parts are %2")
                        .arg(part, kFitParts.join(QStringLiteral(", ")));
            return std::nullopt;
        }
        // Without this test the later value would silently replace the earlier one.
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

// The result has two layers: empty outside means the text was not understood, while a filled outer
// with an empty inner means exact, that is, no series.
std::optional<std::optional<ESeries>> ReadSeries(const QString& text, QString& error) {
    // Built in place: an inner optional copied into the outer one draws GCC 12's false
    // maybe-uninitialized warning at -O3.
    std::optional<std::optional<ESeries>> read;
    if (text == QLatin1String("exact"))
        read.emplace();
    else if (const auto series = ParseESeries(text.toStdString()))
        read.emplace(*series);
    if (read)
        return read;
    error = QStringLiteral("takes exact, E6, E12, E24, E48, E96 or E192, not \"%1\"").arg(text);
    return std::nullopt;
}

std::optional<double> ReadPercent(const QJsonValue& value, QString& error) {
    const auto number = NumberOf(value);
    // Both ends are allowed, and NaN fails the comparisons.
    if (number && *number >= 0 && *number <= 100)
        return number;
    error =
        QStringLiteral("takes a tolerance in percent, 0 to 100, not \"%1\"").arg(ShownValue(value));
    return std::nullopt;
}

std::optional<std::size_t> ReadTrials(const QJsonValue& value, QString& error) {
    // The same limit goes into the test and into the message, so the two cannot drift apart.
    if (const auto trials = WholeOf(value, kMostTrials))
        return std::size_t(*trials);
    error = QStringLiteral("takes a whole number of trials, 0 to %1, not \"%2\"")
                .arg(kMostTrials)
                .arg(ShownValue(value));
    return std::nullopt;
}

std::optional<std::uint64_t> ReadSeed(const QJsonValue& value, QString& error) {
    if (const auto seed = WholeOf(value, kLargestSeed))
        return seed;
    error = QStringLiteral("takes a whole number, 0 to %1, not \"%2\"")
                .arg(kLargestSeed)
                .arg(ShownValue(value));
    return std::nullopt;
}

std::optional<double> ReadDegrees(const QJsonValue& value, QString& error) {
    const auto number = NumberOf(value);
    // The sign is not restricted; a number only has to be finite.
    if (number && std::isfinite(*number))
        return number;
    error = QStringLiteral("takes a phase margin in degrees, not \"%1\"").arg(ShownValue(value));
    return std::nullopt;
}

std::optional<double> ReadVcoGain(const QJsonValue& value, QString& error) {
    const auto number = NumberOf(value);
    // The product is tested rather than the number, because a finite gain can overflow in the
    // conversion to Hz/V: 1e303 would become infinite. A gain of 20 MHz/V returns 2e7.
    if (number && *number > 0 && std::isfinite(*number * 1e6))
        return *number * 1e6;
    error =
        QStringLiteral("takes the VCO's gain in MHz/V, above 0, not \"%1\"").arg(ShownValue(value));
    return std::nullopt;
}

// Takes the text form and the list form, and passes both through risingProfile so that they obey
// the same order rule. For example "10:-100,1k:-145" gives the points (10, -100) and (1000, -145).
std::optional<analysis::NoiseProfile> ReadNoiseProfile(const QJsonValue& value, QString& error) {
    analysis::NoiseProfile points;
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        // Returns a profile without points, which is a valid answer and not the empty optional of
        // an error. An empty text does not do the same: it splits into one item without a colon
        // and is refused.
        if (text == QLatin1String("none"))
            return points;
        for (const QString& item : text.split(',')) {
            const QStringList pair = item.split(':');
            // The size is tested first because indexing a shorter list is not allowed; an item
            // with a second colon is refused too.
            const auto offset = pair.size() == 2 ? FrequencyOf(pair[0]) : std::nullopt;
            const auto level = pair.size() == 2 ? FiniteOf(pair[1]) : std::nullopt;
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
            // A point that is not an array turns into an empty one here, so the size tests below
            // also cover it.
            const QJsonArray pair = point.toArray();
            const auto offset = pair.size() == 2 ? FrequencyOf(pair[0]) : std::nullopt;
            const auto level = pair.size() == 2 ? FiniteOf(pair[1]) : std::nullopt;
            if (!point.isArray() || !offset || !level) {
                error = QStringLiteral("takes a list of [offset_hz, dbc_hz] pairs at rising "
                                       "offsets ([[10, -100], [1000, -145]]), not \"%1\"")
                            .arg(point.isArray() ? QString::fromUtf8(QJsonDocument(pair).toJson(
                                                       QJsonDocument::Compact))
                                                 : ShownValue(point));
                return std::nullopt;
            }
            points.push_back({*offset, *level});
        }
        return risingProfile(std::move(points), error);
    }
    error = QStringLiteral("takes a list of [offset_hz, dbc_hz] pairs or a text of OFFSET:DBC_HZ "
                           "pairs, not \"%1\"")
                .arg(ShownValue(value));
    return std::nullopt;
}

std::optional<std::pair<double, double>> ReadNoiseBand(const QJsonValue& value, QString& error) {
    // Both forms are gathered into one array so that the range is tested in one place. A value of
    // another type leaves it empty and ends in the error.
    QJsonArray ends;
    if (value.isString())
        for (const QString& end : value.toString().split(','))
            ends.append(end);
    else if (value.isArray())
        ends = value.toArray();
    if (ends.size() == 2) {
        const std::optional<double> low = FrequencyOf(ends[0]);
        const std::optional<double> high = FrequencyOf(ends[1]);
        // Equal ends are refused, since the band would have no width.
        if (low && high && *low > 0 && *low < *high)
            return std::pair(*low, *high);
    }
    error = QStringLiteral("takes the lowest and the highest offset in Hz, above 0 and the first "
                           "below the second (1k,10M or [1000, 1e7]), not \"%1\"")
                .arg(value.isArray()
                         ? QString::fromUtf8(
                               QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact))
                         : ShownValue(value));
    return std::nullopt;
}

bool IsSettingsKey(const QString& key) {
    using namespace settings_keys;
    // Must stay in step with ReadSettingsKey. The margin threshold and the two VCO gain keys have
    // no branch of their own there and are left to its lookup of Entry rows.
    const auto names = {
        kFit,           kSeries, kTolerances, kMonteCarlo, kMarginThreshold, kVcoGainAtStart,
        kVcoGainAtStop, kNoise,  kSimulate,   kSimulation, kRequirements};
    return std::ranges::any_of(names, [&](const char* name) { return key == QLatin1String(name); });
}

// On failure `error` holds a complete message. Inner values read before the bad one have already
// been stored by then, so a caller should not use `settings` after false.
bool ReadSettingsKey(const QString& key, const QJsonValue& value, AnalysisSettings& settings,
                     QString& error) {
    using namespace settings_keys;
    const QString quoted = QStringLiteral("\"%1\"").arg(key);
    // Shared by the lambdas below: the inner reader leaves its phrase here and objectOf puts the
    // key names in front of it.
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

    // An object of the catalogue's rows of `group`.
    const auto catalogued = [&](InputGroup group) {
        QStringList known;
        for (const AnalysisInputRow& row : AnalysisInputCatalogue())
            if (row.group == group)
                known << QLatin1String(row.key);
        return objectOf(known, [&](const QString& inner, const QJsonValue& v) {
            // Used without a null test because objectOf lets through only keys from `known`, which
            // was built from the rows of this same group.
            const AnalysisInputRow* row = FindAnalysisInput(group, inner);
            InputValue read;
            if (!ReadAnalysisInput(*row, v, read, why))
                return false;
            settings.catalogued[row] = std::move(read);
            return true;
        });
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
                // Joined with a colon because the phrase from ReadFitValue already starts with the
                // part's name.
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
                ReadSeries(ShownValue(value), why);
            error = quoted + ' ' + why;
            return false;
        }
        // Removes the outer layer only, so "exact" is stored as a given but empty series.
        settings.series = *series;
        return true;
    }
    if (key == QLatin1String(kTolerances))
        return catalogued(InputGroup::Tolerances);
    if (key == QLatin1String(kMonteCarlo))
        return catalogued(InputGroup::MonteCarlo);
    // A key that is no Entry row gives null and falls through to the branches below.
    if (const AnalysisInputRow* row = FindAnalysisInput(InputGroup::Entry, key)) {
        InputValue read;
        if (!ReadAnalysisInput(*row, value, read, why)) {
            error = quoted + ' ' + why;
            return false;
        }
        settings.catalogued[row] = std::move(read);
        return true;
    }
    if (key == QLatin1String(kNoise))
        return catalogued(InputGroup::Noise);
    if (key == QLatin1String(kSimulate)) {
        // Only a real JSON boolean will do; 1 or "true" is refused.
        if (!value.isBool()) {
            error =
                QStringLiteral("%1 takes true or false, not \"%2\"").arg(quoted, ShownValue(value));
            return false;
        }
        settings.simulate = value.toBool();
        return true;
    }
    if (key == QLatin1String(kSimulation)) {
        // Set before the contents are read, so even an empty object counts as the group being
        // present.
        settings.simulationGroup = true;
        QStringList known;
        for (const AnalysisInputRow& row : AnalysisInputCatalogue())
            if (row.group == InputGroup::Simulation)
                known << QLatin1String(row.key);
        // The earlier names join the list so that objectOf accepts them and shows them among the
        // allowed keys.
        for (const EarlierPumpName& name : EarlierPumpNames())
            known << QLatin1String(name.key);
        return objectOf(known, [&](const QString& inner, const QJsonValue& v) {
            InputValue read;
            // Current names are looked up first, so a key found in both places is read as the
            // current one.
            if (const AnalysisInputRow* row = FindAnalysisInput(InputGroup::Simulation, inner)) {
                if (!ReadAnalysisInput(*row, v, read, why))
                    return false;
                settings.catalogued[row] = std::move(read);
                return true;
            }
            // The search cannot come up empty: the key is in `known` and is not a current row, so
            // it must be one of the earlier names.
            const auto name = std::ranges::find_if(
                EarlierPumpNames(), [&](const auto& n) { return inner == QLatin1String(n.key); });
            const AnalysisInputRow& row = PumpRowOf(*name);
            if (!ReadAnalysisInput(row, v, read, why))
                return false;
            // Kept apart from `catalogued`, so a value under an earlier name does not overwrite
            // one given under the current name, whichever is read first.
            settings.earlierPump[&row] = std::move(read);
            return true;
        });
    }
    if (key == QLatin1String(kRequirements))
        return catalogued(InputGroup::Requirements);
    error = QStringLiteral("unknown design value %1").arg(quoted);
    return false;
}

} // namespace marrowick::document
