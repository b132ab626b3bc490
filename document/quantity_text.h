// Figures as the Analysis window and the design report show them: engineering prefixes with a
// space before the unit ("36.7 kHz", "2.2 nF", "138 µs"), a dash where there is no value; and
// numbers as the engineer types them into the window's boxes, with the texts those boxes show so
// that they read back as the same values.
#pragma once

#include "design/standard_values.h"

#include <QString>

#include <optional>

namespace marrowick {

namespace analysis {
struct LoopFigures;
}

/// The text for a missing figure.
inline const QString kNoValue = QStringLiteral("\u2014");

QString QuantityText(double value, const QString& unit, int digits = 4);
QString QuantityText(const std::optional<double>& value, const QString& unit, int digits = 4);

/// Degrees and decibels keep a fixed number of decimals, as the main window's margin does; a
/// value past the digits a double holds (1e15 up) is shown as %g shows it (see PlainFixed).
QString FixedText(const std::optional<double>& value, const QString& unit, int decimals = 1);

/// Frequencies: "36.7 kHz".
QString HertzText(const std::optional<double>& hz, int digits = 4);
/// Phase in degrees with a fixed number of decimals: "45.3 °".
QString DegreesText(const std::optional<double>& degrees, int decimals = 1);
/// Jitter, which the noise analysis gives in femtoseconds, in seconds with a prefix: "312 fs".
QString JitterText(double femtoseconds);
/// A loop's real lock time: "does not settle" where its step response never settles, a dash
/// where it settles but has no time to within the allowed error.
QString LockTimeText(const analysis::LoopFigures& figures);
/// A lock time that is worked out only where the loop settles: empty, "does not settle".
QString LockTimeText(const std::optional<double>& lockTimeS);
/// Whether the sampled loop is stable: "yes" or "no", a dash where the detector samples none.
QString SampledStableText(const analysis::LoopFigures& figures);
/// A plain number to six significant digits, as the divide ratio and the checks' values show.
QString NumberText(double value);
/// The unit of a part's value: farads for a capacitor, ohms for a resistor.
QString PartUnit(bool capacitor);
/// The series' name: "E12".
QString SeriesText(ESeries series);

/// A value the engineer typed: "2.2n", "4k7", "1.5M"; empty where it is no value.
std::optional<double> ReadQuantity(const QString& text);
/// A number as typed into a box or pasted from a spreadsheet: "2.45G", "2.45 GHz" where `unit`
/// is "Hz", "-0.3 V" where it is "V"; white space around it is dropped and a spreadsheet's
/// minus sign (U+2212) is taken for the hyphen. Empty where it is no number.
std::optional<double> ReadTypedQuantity(QString text, const QString& unit = {});

/// A box's text for `value` with an engineering prefix ("2.45G", "10k", "1.2345678901234M"),
/// to fifteen significant digits: any value typed with no more digits reads back as itself.
QString TypedQuantityText(double value);
/// A box's text for `value` without a prefix ("0.5", "-226"), as short as reads back as the same
/// double.
QString TypedNumberText(double value);

} // namespace marrowick
