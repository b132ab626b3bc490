// Rendering of results by the number patterns of the result boxes.
#pragma once

#include <string>
#include <string_view>

namespace marrowick {

inline constexpr std::string_view kPatternNatural = "##0.00#";  ///< natural frequency, lock time
inline constexpr std::string_view kPatternComponent = "#0.00#"; ///< bandwidth, components
inline constexpr std::string_view kPatternDegrees = "#00.#";    ///< phase margin

/// `value` rounded half away from zero to the pattern's decimal places, with at least as many
/// integer digits as the pattern has '0' before its point, '#' decimals only where their digit is
/// not a trailing zero, the point always written, and a leading minus for a negative value.
std::string FormatResult(double value, std::string_view pattern);

} // namespace marrowick
