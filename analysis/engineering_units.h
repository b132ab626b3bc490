// Part values as engineers write them: "2.2n", "4k7", "1.5M", "470", "100pF", "10 kohm".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marrowick::analysis {

/// The value of `text`: a number, then optionally a prefix (f p n u µ m k M G, or R for none)
/// that may stand for the decimal point ("4k7" is 4.7k), then optionally a unit (F, ohm, Ω);
/// spaces around, before the prefix and before the unit are allowed. Empty for anything else, and
/// for a value that is not finite.
std::optional<double> ReadEngineering(std::string_view text);

/// `value` with the prefix that leaves 1 to 999 before it, to `digits` significant digits,
/// trailing zeros dropped: 2.2e-9 is "2.2n", 1100 "1.1k", 0 "0". No prefix beyond f and G.
std::string FormatEngineering(double value, int digits = 3);

} // namespace marrowick::analysis
