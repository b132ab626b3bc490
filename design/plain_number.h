// Numbers written the same whatever the program's locale: printf's %g forms as the C locale writes
// them. A Qt program takes the user's locale into the C library when it starts, and there printf
// writes 2,35 under a German or a Turkish locale, which splits a CSV's fields and which the
// program's own readers (in the C locale) then refuse.
#pragma once

#include <string>

namespace marrowick {

/// `value` as printf's "%.*g" writes it with `precision` significant digits in the C locale
/// ("2.35", "1e+06", "nan", "inf").
std::string PlainNumber(double value, int precision = 6);

/// From here up a double holds fewer digits than a fixed form writes (1e308 has 309): fifteen
/// before the point are the most it always holds.
inline constexpr double kLargestFixedNumber = 1e15;

/// `value` as printf's "%.*f" writes it with `decimals` decimals in the C locale ("45.0"), where
/// its digits are the value's; from kLargestFixedNumber up, PlainNumber's six significant digits
/// ("1e+308").
std::string PlainFixed(double value, int decimals);

} // namespace marrowick
