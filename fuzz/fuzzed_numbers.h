// Doubles for the fuzz targets over every magnitude a double has. FuzzedDataProvider's own
// ConsumeFloatingPoint<double>() spreads the whole range linearly, so it gives 0 or a magnitude
// of 1e289 and more, never a gamma of 0.01 or a ratio of 1e-3; here the binary exponent and the
// mantissa are drawn apart, each exponent as likely as any other.
#pragma once

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>
#include <string>

namespace marrowick::fuzz {

enum class Sign { Positive, Either };

/// Whether a draw may give 0, the smallest subnormal, the largest double, the infinities or NaN:
/// for inputs that take any double or any text.
enum class Specials { None, Included };

/// 2^e (1 + m 2^-52), the binary exponent e drawn evenly from `lowestExponent` to
/// `highestExponent` and the mantissa's 52 bits apart; exponents below -1022 give subnormals.
inline double ConsumeMagnitude(FuzzedDataProvider& input, int lowestExponent = -1074,
                               int highestExponent = 1023) {
    const int exponent = input.ConsumeIntegralInRange(lowestExponent, highestExponent);
    const auto mantissa =
        input.ConsumeIntegralInRange<std::uint64_t>(0, (std::uint64_t{1} << 52) - 1);
    return std::ldexp(1.0 + double(mantissa) * 0x1p-52, exponent);
}

/// A magnitude from about `low` to about `high` (both above 0; within a factor of 2), every
/// binary exponent between as likely.
inline double ConsumeMagnitudeBetween(FuzzedDataProvider& input, double low, double high) {
    return ConsumeMagnitude(input, std::ilogb(low), std::ilogb(high));
}

/// Any double: mostly a magnitude of any size, negative too where `sign` allows, and one draw in
/// eight, where `specials` allows, a value at a boundary of the type.
inline double ConsumeAnyDouble(FuzzedDataProvider& input, Sign sign = Sign::Either,
                               Specials specials = Specials::Included) {
    constexpr std::array kSpecials = {0.0,
                                      std::numeric_limits<double>::denorm_min(),
                                      std::numeric_limits<double>::min(),
                                      std::numeric_limits<double>::max(),
                                      std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN()};
    const bool special = specials == Specials::Included && input.ConsumeIntegralInRange(0, 7) == 0;
    const double magnitude =
        special ? kSpecials[input.ConsumeIntegralInRange<std::size_t>(0, kSpecials.size() - 1)]
                : ConsumeMagnitude(input);
    return sign == Sign::Either && input.ConsumeBool() ? -magnitude : magnitude;
}

/// Any 64 bits as a double, NaN's payloads included: eight bytes, as the targets' seeds were
/// written for.
inline double ConsumeBits(FuzzedDataProvider& input) {
    return std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>());
}

/// The shortest text that reads back as `value` ("1e-20", "-0", "inf", "nan"), as a typed box
/// or a file could hold it; std::to_string's six decimals would write 1e-20 as 0.000000.
inline std::string ShortestText(double value) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return {text.data(), result.ptr};
}

} // namespace marrowick::fuzz
