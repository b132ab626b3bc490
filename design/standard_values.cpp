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

constexpr std::array<int, 6> kE6{100, 150, 220, 330, 470, 680};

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

// E192 keeps 9.20 where the rounded geometric value would be 9.19.
constexpr std::array<int, 192> kE192{
    100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120, 121, 123,
    124, 126, 127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143, 145, 147, 149, 150, 152,
    154, 156, 158, 160, 162, 164, 165, 167, 169, 172, 174, 176, 178, 180, 182, 184, 187, 189,
    191, 193, 196, 198, 200, 203, 205, 208, 210, 213, 215, 218, 221, 223, 226, 229, 232, 234,
    237, 240, 243, 246, 249, 252, 255, 258, 261, 264, 267, 271, 274, 277, 280, 284, 287, 291,
    294, 298, 301, 305, 309, 312, 316, 320, 324, 328, 332, 336, 340, 344, 348, 352, 357, 361,
    365, 370, 374, 379, 383, 388, 392, 397, 402, 407, 412, 417, 422, 427, 432, 437, 442, 448,
    453, 459, 464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523, 530, 536, 542, 549, 556,
    562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673, 681, 690,
    698, 706, 715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816, 825, 835, 845, 856,
    866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988};

// E6 is every second value of E12, E48 of E96 and E96 of E192.
template <std::size_t Half>
constexpr bool everySecond(const std::array<int, Half>& half,
                           const std::array<int, 2 * Half>& full) {
    for (std::size_t i = 0; i < half.size(); ++i)
        if (half[i] != full[2 * i])
            return false;
    return true;
}
static_assert(everySecond(kE6, kE12) && everySecond(kE48, kE96) && everySecond(kE96, kE192));

std::span<const int> mantissas(ESeries series) {
    switch (series) {
    case ESeries::E6:
        return kE6;
    case ESeries::E12:
        return kE12;
    case ESeries::E24:
        return kE24;
    case ESeries::E48:
        return kE48;
    case ESeries::E96:
        return kE96;
    case ESeries::E192:
        return kE192;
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
    for (ESeries series :
         {ESeries::E6, ESeries::E12, ESeries::E24, ESeries::E48, ESeries::E96, ESeries::E192})
        if (name == ESeriesName(series))
            return series;
    return std::nullopt;
}

std::string_view ESeriesName(ESeries series) {
    switch (series) {
    case ESeries::E6:
        return "E6";
    case ESeries::E12:
        return "E12";
    case ESeries::E24:
        return "E24";
    case ESeries::E48:
        return "E48";
    case ESeries::E96:
        return "E96";
    case ESeries::E192:
        return "E192";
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
