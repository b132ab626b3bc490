/*
 * Turns result rows into text a reader can take in at a glance. ReportRows copies the list row by
 * row, stripping the box name and folding value and unit into one string. ReadableValue picks the
 * format by the row's unit, trying special units first, then prefixed base units, then a plain
 * number.
 */
#include "report/report_rows.h"

#include "document/quantity_text.h"

#include <QRegularExpression>

#include <cmath>
#include <utility>

namespace marrowick::report {

using document::ResultRow;

namespace {

QString readableUnit(QString unit) {
    // "kohm" becomes "kΩ". The result is for display only: basedUnit looks for the spelling "ohm",
    // so it must be given the raw unit.
    if (unit.endsWith(QLatin1String("ohm")))
        unit = unit.chopped(3) + QStringLiteral("\u03a9");
    if (unit == QLatin1String("deg"))
        return QStringLiteral("\u00b0");
    if (unit.startsWith(u'u'))
        unit[0] = QChar(0x00b5);
    return unit;
}

/// The factor of a prefixed unit's first letter and the base unit after it ("kHz": 1e3, "Hz");
/// a factor of 1 and the unit itself where it has no prefix.
std::pair<double, QString> basedUnit(const QString& unit) {
    static const QStringList bases{
        QStringLiteral("Hz"),    QStringLiteral("s"), QStringLiteral("F"), QStringLiteral("ohm"),
        QStringLiteral("rad/s"), QStringLiteral("A"), QStringLiteral("V"), QStringLiteral("Hz/V")};
    static const std::pair<QChar, double> prefixes[] = {{u'G', 1e9},  {u'M', 1e6},  {u'k', 1e3},
                                                        {u'm', 1e-3}, {u'u', 1e-6}, {u'n', 1e-9},
                                                        {u'p', 1e-12}};
    if (bases.contains(unit))
        return {1, unit};
    for (const auto& [prefix, factor] : prefixes)
        if (unit.size() > 1 && unit[0] == prefix && bases.contains(unit.mid(1)))
            return {factor, unit.mid(1)};
    // A zero factor marks a unit outside the table; ReadableValue then prints the number with that
    // unit unscaled.
    return {0, unit};
}

QString plainNumber(double value) {
    // Whole numbers are written in full, since four-digit 'g' format would show 20000 as "2e+04".
    // The bound keeps the cast within qlonglong's range.
    if (std::isfinite(value) && value == std::round(value) && std::abs(value) < 1e15)
        return QString::number(qlonglong(value));
    return QString::number(value, 'g', 4);
}

} // namespace

QString WithoutBoxName(const QString& name) {
    static const QRegularExpression box(QStringLiteral("\\s*\\[[A-Za-z]+[0-9]*\\]$"));
    QString cleaned = name;
    cleaned.remove(box);
    return cleaned;
}

QString ReadableValue(const ResultRow& row) {
    bool isNumber = false;
    const double value = row.value.toDouble(&isNumber);
    const QString unit = readableUnit(row.unit);
    // Inputs keep the digits they were given, and text that does not parse as a number is never
    // rounded.
    if (!isNumber || row.section == QLatin1String("Inputs"))
        return row.unit.isEmpty() ? row.value : row.value + u' ' + unit;
    if (row.unit == QLatin1String("deg"))
        return DegreesText(value);
    if (row.unit == QLatin1String("dB"))
        return FixedText(value, row.unit, 2);
    if (row.unit == QLatin1String("dBc") || row.unit == QLatin1String("dBc/Hz") ||
        row.unit == QLatin1String("%"))
        return FixedText(value, row.unit);
    if (row.unit == QLatin1String("fs"))
        return JitterText(value);
    // Scaling to the base unit comes first: 12.5 "kHz" reaches QuantityText as 12500 with "Hz".
    const auto [factor, base] = basedUnit(row.unit);
    if (factor > 0)
        return QuantityText(value * factor, readableUnit(base));
    return row.unit.isEmpty() ? plainNumber(value) : plainNumber(value) + u' ' + unit;
}

QList<ResultRow> ReportRows(const QList<ResultRow>& rows) {
    QList<ResultRow> shown;
    shown.reserve(rows.size());
    // The unit stays empty because the value already carries it.
    for (const ResultRow& row : rows)
        shown.append({row.section, WithoutBoxName(row.name), ReadableValue(row), {}});
    return shown;
}

} // namespace marrowick::report
