// The series are kept as three-digit integer mantissas (100 stands for 1.00) so that a value is
// formed from exact decimal digits and read back as the double nearest to them.
#include "design/standard_values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <system_error>

namespace marrowick {

namespace {

// E12 and E24 keep their historic values, which are not the rounded geometric ones (2.7, 3.0,
// 3.3 ... 8.2, 9.1 rather than 2.6, 2.9, 3.2 ...).
constexpr std::array<int, 12> kE12{100, 120, 150, 180, 220, 270, 330, 390, 470, 560, 680, 820};

constexpr std::array<int, 24> kE24{100, 110, 120, 130, 150, 160, 180, 200, 220, 240, 270, 300,
                                   330, 360, 390, 430, 470, 510, 560, 620, 680, 750, 820, 910};

constexpr std::array<int, 48> kE48{100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169,
                                   178, 187, 196, 205, 215, 226, 237, 249, 261, 274, 287, 301,
                                   316, 332, 348, 365, 383, 402, 422, 442, 464, 487, 511, 536,
                                   562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953};

constexpr std::array<int, 96> kE96{
    100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
    147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
    215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
    316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
    464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
    681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

// E48 is every second value of E96.
constexpr bool everySecond(const std::array<int, 48>& half, const std::array<int, 96>& full) {
    for (std::size_t i = 0; i < half.size(); ++i)
        if (half[i] != full[2 * i])
            return false;
    return true;
}
static_assert(everySecond(kE48, kE96));

std::span<const int> mantissas(ESeries series) {
    switch (series) {
    case ESeries::E12:
        return kE12;
    case ESeries::E24:
        return kE24;
    case ESeries::E48:
        return kE48;
    case ESeries::E96:
        return kE96;
    }
    return kE12;
}

/// mantissa * 10^exponent as the double nearest to that decimal number, or empty when it
/// under- or overflows. Reading the digits back is correctly rounded at every exponent, which
/// a product with a computed power of ten is not.
std::optional<double> decimal(int mantissa, int exponent) {
    std::array<char, 32> text{};
    char* end = text.data() + text.size();
    auto written = std::to_chars(text.data(), end - 1, mantissa);
    if (written.ec != std::errc())
        return std::nullopt;
    *written.ptr = 'e';
    written = std::to_chars(written.ptr + 1, end, exponent);
    if (written.ec != std::errc())
        return std::nullopt;
    double value = 0;
    const auto read = std::from_chars(text.data(), written.ptr, value);
    if (read.ec != std::errc() || !std::isfinite(value) || value == 0)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<ESeries> ParseESeries(std::string_view name) {
    for (ESeries series : {ESeries::E12, ESeries::E24, ESeries::E48, ESeries::E96})
        if (name == ESeriesName(series))
            return series;
    return std::nullopt;
}

std::string_view ESeriesName(ESeries series) {
    switch (series) {
    case ESeries::E12:
        return "E12";
    case ESeries::E24:
        return "E24";
    case ESeries::E48:
        return "E48";
    case ESeries::E96:
        return "E96";
    }
    return {};
}

double NearestStandardValue(double value, ESeries series) {
    if (value == 0 || !std::isfinite(value))
        return value;
    if (value < 0)
        return -NearestStandardValue(-value, series);

    // The decade from log10 may be one off near a power of ten, so the neighbouring decades are
    // searched as well; the mantissas are hundreds, hence the exponent two below the decade.
    // Candidates are compared through a product good to an ulp, which a candidate beyond the
    // range of doubles fails as infinity or zero; only the winner is formed exactly.
    const int decade = int(std::floor(std::log10(value)));
    int bestMantissa = 0;
    int bestExponent = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int exponent = decade - 3; exponent <= decade - 1; ++exponent) {
        const double power = std::pow(10.0, exponent);
        for (int mantissa : mantissas(series)) {
            const double distance = std::fabs(std::log(value / (mantissa * power)));
            if (distance < bestDistance) {
                bestDistance = distance;
                bestMantissa = mantissa;
                bestExponent = exponent;
            }
        }
    }
    if (bestMantissa == 0)
        return value;
    return decimal(bestMantissa, bestExponent).value_or(value);
}

} // namespace marrowick
