// Figures as the Analysis window and the design report show them: engineering prefixes with a
// space before the unit ("36.7 kHz", "2.2 nF", "138 µs"), a dash where there is no value.
#pragma once

#include <QString>

#include <optional>

namespace marrowick {

/// The text for a missing figure.
inline const QString kNoValue = QStringLiteral("\u2014");

QString QuantityText(double value, const QString& unit, int digits = 4);
QString QuantityText(const std::optional<double>& value, const QString& unit, int digits = 4);

/// Degrees and decibels keep a fixed number of decimals, as the main window's margin does.
QString FixedText(const std::optional<double>& value, const QString& unit, int decimals = 1);

/// A value the engineer typed: "2.2n", "4k7", "1.5M"; empty where it is no value.
std::optional<double> ReadQuantity(const QString& text);

} // namespace marrowick
