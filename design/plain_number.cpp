// Locale-free number texts through std::to_chars, which writes as the C locale does.
#include "design/plain_number.h"

#include <array>
#include <charconv>
#include <cmath>

namespace marrowick {

std::string PlainNumber(double value, int precision) {
    std::array<char, 64> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value,
                                       std::chars_format::general, precision);
    // to_chars writes no terminating null, so the returned end pointer sets the length.
    return std::string(text.data(), written.ptr);
}

std::string PlainFixed(double value, int decimals) {
    // Negated so that NaN, which fails every comparison, also takes this branch along with the
    // infinities.
    if (!(std::fabs(value) < kLargestFixedNumber))
        return PlainNumber(value);
    // A sign, up to 16 integer digits after rounding and the point leave room for 46 decimals.
    std::array<char, 64> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value,
                                       std::chars_format::fixed, decimals);
    return std::string(text.data(), written.ptr);
}

} // namespace marrowick
