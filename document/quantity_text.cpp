#include "document/quantity_text.h"

#include "analysis/engineering_units.h"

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
    return QString::number(*value, 'f', decimals) + u' ' + unit;
}

std::optional<double> ReadQuantity(const QString& text) {
    return analysis::ReadEngineering(text.toStdString());
}

} // namespace marrowick
