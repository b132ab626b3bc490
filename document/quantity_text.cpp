#include "document/quantity_text.h"

#include "analysis/built_loop.h"
#include "analysis/engineering_units.h"
#include "design/plain_number.h"

#include <QLocale>
#include <QObject>

#include <cmath>

namespace marrowick {

QString QuantityText(double value, const QString& unit, int digits) {
    if (!std::isfinite(value))
        return kNoValue;
    QString text = QString::fromStdString(analysis::FormatEngineering(value, digits));
    // The prefix, if any, is the text's last letter; the unit goes after it, past a space.
    QString prefix;
    if (!text.isEmpty() && text.back().isLetter()) {
        prefix = text.back() == u'u' ? QStringLiteral("\u00b5") : QString(text.back());
        text.chop(1);
    }
    return unit.isEmpty() && prefix.isEmpty() ? text : text + u' ' + prefix + unit;
}

QString QuantityText(const std::optional<double>& value, const QString& unit, int digits) {
    return value ? QuantityText(*value, unit, digits) : kNoValue;
}

QString FixedText(const std::optional<double>& value, const QString& unit, int decimals) {
    if (!value || !std::isfinite(*value))
        return kNoValue;
    return QString::fromStdString(PlainFixed(*value, decimals)) + u' ' + unit;
}

QString HertzText(const std::optional<double>& hz, int digits) {
    return QuantityText(hz, QStringLiteral("Hz"), digits);
}

QString DegreesText(const std::optional<double>& degrees, int decimals) {
    return FixedText(degrees, QStringLiteral("\u00b0"), decimals);
}

QString JitterText(double femtoseconds) {
    return QuantityText(femtoseconds * 1e-15, QStringLiteral("s"));
}

QString LockTimeText(const analysis::LoopFigures& figures) {
    if (!figures.settles)
        return QObject::tr("does not settle");
    return QuantityText(figures.lockTimeS, QStringLiteral("s"));
}

QString LockTimeText(const std::optional<double>& lockTimeS) {
    return lockTimeS ? QuantityText(*lockTimeS, QStringLiteral("s"))
                     : QObject::tr("does not settle");
}

QString SampledStableText(const analysis::LoopFigures& figures) {
    if (!figures.sampled)
        return kNoValue;
    return figures.sampled->stable ? QObject::tr("yes") : QObject::tr("no");
}

QString NumberText(double value) {
    return QString::number(value, 'g', 6);
}

QString PartUnit(bool capacitor) {
    return capacitor ? QStringLiteral("F") : QStringLiteral("\u03a9");
}

QString SeriesText(ESeries series) {
    return QString::fromLatin1(ESeriesName(series).data());
}

std::optional<double> ReadQuantity(const QString& text) {
    return analysis::ReadEngineering(text.toStdString());
}

std::optional<double> ReadTypedQuantity(QString text, const QString& unit) {
    text = text.trimmed().replace(QChar(0x2212), u'-');
    if (!unit.isEmpty() && text.endsWith(unit))
        text.chop(unit.size());
    return ReadQuantity(text.trimmed());
}

QString TypedQuantityText(double value) {
    // Fifteen digits: as many as a double keeps of any decimal, so a typed value comes back as it
    // was typed rather than with the binary fraction's tail.
    QString text = QString::fromStdString(analysis::FormatEngineering(value, 15));
    // Within 5e-15 of the largest double, fifteen digits round up past it and read as nothing;
    // seventeen read back exactly.
    if (std::isfinite(value) && !ReadQuantity(text))
        return QString::fromStdString(analysis::FormatEngineering(value, 17));
    return text;
}

QString TypedNumberText(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace marrowick
