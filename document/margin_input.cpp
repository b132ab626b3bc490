// The margin design's keys read from texts and written as a design file's numbers.
#include "document/margin_input.h"

#include "design/constants.h"
#include "document/analysis_settings.h"
#include "document/design_input.h"

#include <algorithm>
#include <cmath>

namespace marrowick::document {

namespace {

using namespace margin_keys;

/// A number's text as a file or an option gives it: finite, blanks around allowed.
std::optional<double> finiteNumber(const QString& text) {
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional(number) : std::nullopt;
}

/// `value` in the unit that is `scale` of its own (the crossover's Hz in kHz), chosen so that it
/// reads back to the very value.
double inUnit(double value, double scale) {
    // The quotient is rounded, so multiplying it back can miss the value by a last bit. Up to four
    // neighbouring doubles are then tried, upward where the product is too small and downward
    // where it is too large; a scale of 1 matches at once. The limit ends a search that would step
    // back and forth.
    double given = value / scale;
    for (int step = 0; step < 4 && given * scale != value; ++step)
        given = std::nextafter(given, given * scale < value ? HUGE_VAL : -HUGE_VAL);
    return given;
}

struct MarginNumber {
    const char* key;
    double scale; ///< from the key's unit to the input's
    double analysis::MarginInputs::*field;
};

// ReadMarginValues multiplies by the scale and AddMarginValues divides by it, so 12.5 under the
// crossover's key is held as 12500 Hz and written as 12.5 again. A key added here must stand in
// MarginKeys too, or it would not count as given under method formula.
constexpr MarginNumber kMarginNumbers[] = {
    {kCrossover, 1e3, &analysis::MarginInputs::crossoverHz},
    {kPhaseMargin, 1, &analysis::MarginInputs::phaseMarginDeg},
    {kGamma, 1, &analysis::MarginInputs::gamma},
    {kT31, 1, &analysis::MarginInputs::t31},
    {kT43, 1, &analysis::MarginInputs::t43},
};

} // namespace

// The method must stay first: ReadMarginValues skips one entry to ask whether a margin key is
// given.
const QStringList& MarginKeys() {
    static const QStringList keys{kMethod, kCrossover,   kPhaseMargin,     kGamma,      kT31,
                                  kT43,    kMarginOrder, kSpurAttenuation, kLockedParts};
    return keys;
}

// The digits are matched with blanks trimmed, the window's list texts exactly as they stand. Order
// 4 has no list text here.
std::optional<int> MarginOrderOf(const QString& text) {
    const QString key = text.trimmed();
    if (key == QLatin1String("2") || text == QString::fromLatin1(kSecondOrderFilter.data()))
        return 2;
    if (key == QLatin1String("3") || text == QString::fromLatin1(kThirdOrderFilter.data()))
        return 3;
    if (key == QLatin1String("4"))
        return 4;
    return std::nullopt;
}

// Stops at the first value it refuses, so a later error shows once that one is mended. The values
// gather in locals, and a failed read hands back no half-filled inputs.
std::optional<MarginValues> ReadMarginValues(const QMap<QString, QString>& values, int order,
                                             QString& error) {
    MarginValues read;
    if (values.contains(kMethod)) {
        const QString method = values.value(kMethod).trimmed().toLower();
        if (method != QLatin1String("formula") && method != QLatin1String("margin")) {
            error = QStringLiteral("method \"%1\" is neither formula nor margin")
                        .arg(values.value(kMethod));
            return std::nullopt;
        }
        read.byMargin = method == QLatin1String("margin");
    }
    // The method key is left out of the question, since a file that says formula and nothing more
    // asks for no margin design.
    const bool anyGiven = std::ranges::any_of(
        MarginKeys().mid(1), [&](const QString& key) { return values.contains(key); });
    if (!read.byMargin && !anyGiven)
        return read;

    analysis::MarginInputs inputs;
    inputs.order = order;
    for (const MarginNumber& number : kMarginNumbers) {
        if (!values.contains(number.key))
            continue;
        const auto value = finiteNumber(values.value(number.key));
        // The product is tested as well: 1e306 kHz is a finite number, but 1e309 Hz overflows a
        // double to infinity.
        if (!value || !std::isfinite(*value * number.scale)) {
            error = QStringLiteral("%1 \"%2\" is not a finite number")
                        .arg(QLatin1String(number.key), values.value(number.key));
            return std::nullopt;
        }
        inputs.*number.field = *value * number.scale;
    }
    if (values.contains(kSpurAttenuation)) {
        const auto value = finiteNumber(values.value(kSpurAttenuation));
        if (!value) {
            error = QStringLiteral("%1 \"%2\" is not a finite number")
                        .arg(QLatin1String(kSpurAttenuation), values.value(kSpurAttenuation));
            return std::nullopt;
        }
        inputs.spurAttenuationDb = *value;
    }
    if (values.contains(kLockedParts)) {
        QString why;
        const auto locked = ReadFitList(values.value(kLockedParts), why);
        if (!locked) {
            error = QStringLiteral("%1 %2").arg(QLatin1String(kLockedParts), why);
            return std::nullopt;
        }
        for (const auto& [name, value] : *locked)
            inputs.lockedParts.push_back({name, value});
    }
    // Asked under method formula too once another margin key is present: t31 alone, say, is an
    // error rather than a margin design with assumed targets.
    if (!values.contains(kCrossover) || !values.contains(kPhaseMargin)) {
        error = QStringLiteral("the margin design takes its crossover (%1) and its phase margin "
                               "(%2): give both")
                    .arg(QLatin1String(kCrossover), QLatin1String(kPhaseMargin));
        return std::nullopt;
    }
    if (values.contains(kMarginOrder)) {
        if (read.byMargin) {
            error = QStringLiteral("%1 is the order of a margin design beside the formula one: a "
                                   "design by margin takes its order from order")
                        .arg(QLatin1String(kMarginOrder));
            return std::nullopt;
        }
        const auto marginOrder = MarginOrderOf(values.value(kMarginOrder));
        if (!marginOrder) {
            error = QStringLiteral("%1 \"%2\" is none of 2, 3 and 4")
                        .arg(QLatin1String(kMarginOrder), values.value(kMarginOrder));
            return std::nullopt;
        }
        inputs.order = *marginOrder;
    }
    read.inputs = inputs;
    return read;
}

void AddMarginValues(QJsonObject& entry, const analysis::MarginInputs& inputs, bool byMargin) {
    entry.insert(kMethod, byMargin ? QStringLiteral("margin") : QStringLiteral("formula"));
    for (const MarginNumber& number : kMarginNumbers)
        entry.insert(number.key, inUnit(inputs.*number.field, number.scale));
    // The order goes out as text, the form MarginOrderOf takes, and under the key that suits the
    // method: margin-order beside method margin would be refused on reading.
    entry.insert(byMargin ? kOrderOption : kMarginOrder, QString::number(inputs.order));
    if (inputs.spurAttenuationDb)
        entry.insert(kSpurAttenuation, *inputs.spurAttenuationDb);
    if (!inputs.lockedParts.empty()) {
        QJsonObject locked;
        for (const analysis::LockedPart& part : inputs.lockedParts)
            locked.insert(QString::fromStdString(part.name), part.value);
        entry.insert(kLockedParts, locked);
    }
}

QString LockedPartsText(const QJsonObject& locked) {
    QStringList items;
    // Seventeen significant digits bring a double back exactly. A value held as text is passed on
    // unchanged.
    for (auto it = locked.begin(); it != locked.end(); ++it)
        items << it.key() + QLatin1Char('=') +
                     (it.value().isDouble() ? QString::number(it.value().toDouble(), 'g', 17)
                                            : it.value().toString());
    return items.join(QLatin1Char(','));
}

} // namespace marrowick::document
