// The window's colours as the tests expect to see them, written as red, green, blue.
#pragma once

#include <QColor>

namespace marrowick::testing {

inline const QColor kDarkRed(192, 0, 0);
inline const QColor kWhite(255, 255, 255);
inline const QColor kBlue(0, 0, 255);
inline const QColor kLightGrey(192, 192, 192);
inline const QColor kGreen(0, 192, 0);
inline const QColor kRed(255, 0, 0);
inline const QColor kTeal(0, 128, 128);
inline const QColor kMaroon(128, 0, 0);
inline const QColor kDarkBlue(0, 0, 192);
inline const QColor kDarkGrey(64, 64, 64);
inline const QColor kPaleGreen(192, 255, 192);
inline const QColor kBlack(0, 0, 0);

} // namespace marrowick::testing
