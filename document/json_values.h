// The values of design files and options as the readers take them: numbers, whole numbers,
// frequencies with prefixes and pairs of ends, from a JSON value or an option's text; and a value
// as a message quotes it.
#pragma once

#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace marrowick::document {

/// A value as a message quotes it: a text or a number as written, else what kind of value it is.
QString ShownValue(const QJsonValue& value);
/// A value as a message quotes it, a list written out.
QString WrittenOut(const QJsonValue& value);
/// A number, or a text holding one (spaces around allowed); empty for anything else.
std::optional<double> NumberOf(const QJsonValue& value);
/// NumberOf, finite.
std::optional<double> FiniteOf(const QJsonValue& value);
/// A whole number from 0 to `largest`: a number of that value, or a text of digits alone.
std::optional<std::uint64_t> WholeOf(const QJsonValue& value, std::uint64_t largest);
/// Whether a text ends in a resistor's unit: ohm, or an omega.
bool EndsWithResistorUnit(const QString& text);
/// A frequency: a number in Hz, or a text such as "1k", "2.5 MHz" or "1e3"; empty for anything
/// else, a part's unit (F, ohm) included, and for a value that is not finite.
std::optional<double> FrequencyOf(const QJsonValue& value);

using EndReader = std::optional<double> (*)(const QJsonValue&);
/// Two ends, low below high, from a text "LOW,HIGH" or a list [low, high], each read by `end`.
std::optional<std::pair<double, double>> EndsOf(const QJsonValue& value, EndReader end);

} // namespace marrowick::document
