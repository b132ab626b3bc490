// Any bytes as a box's text: the reading never fails, gives a number or an infinity, ignores
// blanks, tabs and line feeds wherever they stand, and agrees with a reference parse that finds
// the leading number with a regular expression and converts it with std::from_chars.
#include "design/read_box_number.h"
#include "fuzz_check.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>

namespace {

using marrowick::ReadBoxNumber;

bool ignored(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

/// The reference reading: `out_of_range` tells a value past the double range (either way).
struct Reference {
    double value = 0;
    bool outOfRange = false;
    bool negative = false;
    long decimalExponent = 0; ///< roughly where the number's first digit stands
};

Reference referenceRead(std::string_view text) {
    std::string joined;
    for (char c : text)
        if (!ignored(c))
            joined.push_back(c);
    static const std::regex number(R"(^([+-]?)((\d+)\.?(\d*)|\.(\d+))([eE][+-]?\d+)?)");
    std::smatch match;
    Reference reference;
    if (!std::regex_search(joined, match, number, std::regex_constants::match_continuous))
        return reference;
    std::string token = match.str(0);
    reference.negative = match.str(1) == "-";
    if (!token.empty() && token.front() == '+')
        token.erase(0, 1);
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(),
                                              reference.value, std::chars_format::general);
    FUZZ_CHECK(end == token.data() + token.size() || error != std::errc());
    if (error == std::errc::result_out_of_range) {
        reference.outOfRange = true;
        // Where the first significant digit stands decides overflow or underflow.
        const std::string digits =
            match.str(3).empty() ? match.str(5) : match.str(3) + match.str(4);
        const std::string integer = match.str(3);
        const auto first = digits.find_first_not_of('0');
        long position = first == std::string::npos
                            ? -100000
                            : static_cast<long>(integer.size()) - static_cast<long>(first) - 1;
        const std::string exponent = match.str(6);
        if (!exponent.empty()) {
            const std::string value = exponent.substr(1);
            const bool minus = value.front() == '-';
            std::string magnitude =
                value.substr(value.front() == '-' || value.front() == '+' ? 1 : 0);
            magnitude.erase(0, std::min(magnitude.find_first_not_of('0'), magnitude.size()));
            const long shift = magnitude.size() > 7 ? 10000000 : std::stol("0" + magnitude);
            position += minus ? -shift : shift;
        }
        reference.decimalExponent = position;
    }
    return reference;
}

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const marrowick::fuzz::SlowestInput timer;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = ReadBoxNumber(text);
    FUZZ_CHECK(!std::isnan(value));

    const Reference reference = referenceRead(text);
    if (!reference.outOfRange) {
        FUZZ_CHECK(sameBits(value, reference.value) || (value == 0 && reference.value == 0));
    } else if (reference.decimalExponent > 0) {
        FUZZ_CHECK(std::isinf(value) && std::signbit(value) == reference.negative);
    } else {
        FUZZ_CHECK(std::fabs(value) < DBL_MIN && std::signbit(value) == reference.negative);
    }

    // Blanks, tabs and line feeds put in before every k-th character read the same.
    if (size > 0) {
        const std::size_t every = 1 + data[0] % 5;
        std::string spaced;
        for (std::size_t i = 0; i < size; ++i) {
            if (i % every == 0)
                spaced.push_back(" \t\n"[i % 3]);
            spaced.push_back(static_cast<char>(data[i]));
        }
        spaced.push_back('\n');
        FUZZ_CHECK(sameBits(ReadBoxNumber(spaced), value));
    }
    return 0;
}
