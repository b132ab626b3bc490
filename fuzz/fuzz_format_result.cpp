// Any double with each of the three patterns: the text has the pattern's shape (the minimum of
// integer digits and no more leading zeros, the point, the fixed decimals and an optional one
// only when not zero) and reads back to the value within the pattern's rounding.
#include "design/format_result.h"
#include "fuzz_check.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

namespace {

struct PatternCase {
    std::string_view pattern;
    std::regex shape;
    int places; ///< decimals at most
};

const PatternCase& caseFor(std::uint8_t selector) {
    static const PatternCase cases[] = {
        {marrowick::kPatternNatural, std::regex(R"(^-?(0|[1-9]\d*)\.\d\d([1-9])?$)"), 3},
        {marrowick::kPatternComponent, std::regex(R"(^-?(0|[1-9]\d*)\.\d\d([1-9])?$)"), 3},
        {marrowick::kPatternDegrees, std::regex(R"(^-?(\d\d|[1-9]\d\d+)\.([1-9])?$)"), 1},
    };
    return cases[selector % 3];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9)
        return 0;
    const marrowick::fuzz::SlowestInput timer;
    double value;
    std::memcpy(&value, data, sizeof value);
    const PatternCase& pattern = caseFor(data[8]);
    const std::string text = marrowick::FormatResult(value, pattern.pattern);
    if (!std::isfinite(value))
        return 0; // the core never hands it one: a non-finite result is refused before

    FUZZ_CHECK(std::regex_match(text, pattern.shape));
    // A minus sign only on a negative value.
    FUZZ_CHECK((text.front() == '-') == (value < 0));

    const double back = std::strtod(text.c_str(), nullptr);
    const double halfUnit = 0.5 * std::pow(10.0, -pattern.places);
    const double ulp = std::fabs(std::nextafter(value, 0.0) - value) * 2 + DBL_TRUE_MIN;
    FUZZ_CHECK(std::fabs(back - value) <= halfUnit * (1 + 1e-12) + ulp);
    return 0;
}
