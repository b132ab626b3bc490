#include "app/exact_spin_box.h"

#include <QLocale>

namespace marrowick {

namespace {

/// The most decimals a QDoubleSpinBox takes (DBL_MAX_10_EXP + DBL_DIG): enough for the smallest
/// normal double, so the box's own rounding to its decimals leaves every value as it is.
constexpr int kMostDecimals = 323;

/// The fewest decimals, from `fewest`, whose fixed-point text reads back as `value`.
int decimalsFor(double value, int fewest) {
    for (int decimals = fewest; decimals < kMostDecimals; ++decimals)
        if (QString::number(value, 'f', decimals).toDouble() == value)
            return decimals;
    return kMostDecimals;
}

} // namespace

ExactSpinBox::ExactSpinBox(int fewestDecimals, QWidget* parent)
    : QDoubleSpinBox(parent)
    , m_fewestDecimals(fewestDecimals) {
    setDecimals(kMostDecimals);
}

QString ExactSpinBox::textFromValue(double value) const {
    QString text = locale().toString(value, 'f', decimalsFor(value, m_fewestDecimals));
    if (!isGroupSeparatorShown())
        text.remove(locale().groupSeparator());
    return text;
}

} // namespace marrowick
