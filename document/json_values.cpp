// The values of design files and options as the readers take them, and as messages quote them.
#include "document/json_values.h"

#include "analysis/engineering_units.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace marrowick::document {

/// A value as a message quotes it: a text or a number as written, else what kind of value it is.
QString ShownValue(const QJsonValue& value) {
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
std::optional<double> NumberOf(const QJsonValue& value) {
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

/// A whole number from 0 to `largest`: a number of that value, or a text of digits alone.
std::optional<std::uint64_t> WholeOf(const QJsonValue& value, std::uint64_t largest) {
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

bool EndsWithResistorUnit(const QString& text) {
    const QString t = text.trimmed();
    return t.endsWith(QLatin1String("ohm"), Qt::CaseInsensitive) || t.endsWith(QChar(0x3a9)) ||
           t.endsWith(QChar(0x2126));
}

/// A frequency: a number in Hz, or a text such as "1k", "2.5 MHz" or "1e3"; empty for anything
/// else, a part's unit (F, ohm) included, and for a value that is not finite.
std::optional<double> FrequencyOf(const QJsonValue& value) {
    if (value.isDouble())
        return std::isfinite(value.toDouble()) ? std::optional(value.toDouble()) : std::nullopt;
    if (!value.isString())
        return std::nullopt;
    QString text = value.toString().trimmed();
    if (text.endsWith(QLatin1String("Hz"), Qt::CaseInsensitive))
        text.chop(2);
    if (text.trimmed().endsWith('F') || EndsWithResistorUnit(text))
        return std::nullopt;
    return analysis::ReadEngineering(text.toStdString());
}

std::optional<double> FiniteOf(const QJsonValue& value) {
    const auto number = NumberOf(value);
    return number && std::isfinite(*number) ? number : std::nullopt;
}

/// Two ends, low below high, from a text "LOW,HIGH" or a list [low, high], each read by `end`.
std::optional<std::pair<double, double>> EndsOf(const QJsonValue& value, EndReader end) {
    QJsonArray ends;
    if (value.isString())
        for (const QString& text : value.toString().split(','))
            ends.append(text);
    else if (value.isArray())
        ends = value.toArray();
    if (ends.size() != 2)
        return std::nullopt;
    const std::optional<double> low = end(ends[0]);
    const std::optional<double> high = end(ends[1]);
    if (low && high && *low < *high)
        return std::pair(*low, *high);
    return std::nullopt;
}

/// A value as a message quotes it, a list written out.
QString WrittenOut(const QJsonValue& value) {
    return value.isArray()
               ? QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact))
               : ShownValue(value);
}

} // namespace marrowick::document
