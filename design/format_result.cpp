// Renders a result by its number pattern.
#include "design/format_result.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace marrowick {

namespace {

struct PatternShape {
    int integerZeros = 0;           ///< integer digits always written
    std::vector<bool> decimalFixed; ///< per decimal place: '0' (always) or '#' (if not trailing 0)
};

PatternShape shapeOf(std::string_view pattern) {
    PatternShape shape;
    const auto point = pattern.find('.');
    const auto integerPart = pattern.substr(0, point);
    for (char c : integerPart)
        if (c == '0')
            ++shape.integerZeros;
    if (point != std::string_view::npos)
        for (char c : pattern.substr(point + 1))
            shape.decimalFixed.push_back(c == '0');
    return shape;
}

/// The exact decimal expansion of |value|: every double has a finite one, at most 1074 decimals.
/// Written with the full stop whatever the C library's locale (a window program takes the
/// user's, where the point may be a comma).
std::string exactDecimal(double magnitude) {
    char buffer[1500];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 1100);
    return std::string(buffer, written.ptr);
}

/// Adds one unit in the last place of a string of decimal digits, growing it on a carry.
void incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

std::string FormatResult(double value, std::string_view pattern) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity");

    const PatternShape shape = shapeOf(pattern);
    const std::size_t places = shape.decimalFixed.size();

    // Round the exact value half away from zero: look at the first dropped digit only, since
    // the expansion is exact and a 5 there means at least one half.
    const std::string exact = exactDecimal(std::fabs(value));
    const auto point = exact.find('.');
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, places);
    const char firstDropped = exact[point + 1 + places];
    if (firstDropped >= '5')
        incrementDigits(digits);

    std::string integerDigits = digits.substr(0, digits.size() - places);
    std::string decimalDigits = digits.substr(digits.size() - places);

    // Leading zeros of the integer part go, then come back up to the pattern's minimum.
    const auto firstNonZero = integerDigits.find_first_not_of('0');
    integerDigits = firstNonZero == std::string::npos ? "" : integerDigits.substr(firstNonZero);
    if (integerDigits.size() < static_cast<std::size_t>(shape.integerZeros))
        integerDigits.insert(0, shape.integerZeros - integerDigits.size(), '0');

    // Optional places drop out from the right while their digit is a trailing zero.
    std::size_t kept = places;
    while (kept > 0 && !shape.decimalFixed[kept - 1] && decimalDigits[kept - 1] == '0')
        --kept;
    decimalDigits.resize(kept);

    std::string text;
    if (std::signbit(value) && value != 0.0)
        text.push_back('-');
    text += integerDigits;
    text.push_back('.');
    text += decimalDigits;
    return text;
}

} // namespace marrowick
