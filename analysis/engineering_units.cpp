#include "analysis/engineering_units.h"

#include "design/plain_number.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace marrowick::analysis {

namespace {

struct Prefix {
    std::string_view text;
    double factor;
    int exponent;
};

// "µ" is two bytes in UTF-8; "u" is the usual stand-in.
constexpr std::array<Prefix, 11> kPrefixes{{{"f", 1e-15, -15},
                                            {"p", 1e-12, -12},
                                            {"n", 1e-9, -9},
                                            {"u", 1e-6, -6},
                                            {"\u00b5", 1e-6, -6},
                                            {"m", 1e-3, -3},
                                            {"R", 1, 0},
                                            {"k", 1e3, 3},
                                            {"K", 1e3, 3},
                                            {"M", 1e6, 6},
                                            {"G", 1e9, 9}}};

constexpr std::array<std::string_view, 5> kUnits{"F", "ohm", "Ohm", "\u03a9", "\u2126"};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool allDigits(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::optional<double> ReadEngineering(std::string_view text) {
    text = trimmed(text);
    for (std::string_view unit : kUnits)
        if (text.size() > unit.size() && text.ends_with(unit)) {
            text = trimmed(text.substr(0, text.size() - unit.size()));
            break;
        }
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    std::string_view rest = trimmed({end, std::size_t(text.data() + text.size() - end)});
    double factor = 1;
    int exponent = 0;
    std::string digits(text.data(), std::size_t(end - text.data()));
    if (!rest.empty()) {
        const Prefix* found = nullptr;
        for (const Prefix& prefix : kPrefixes)
            if (rest.starts_with(prefix.text))
                found = &prefix;
        if (!found)
            return std::nullopt;
        factor = found->factor;
        exponent = found->exponent;
        rest.remove_prefix(found->text.size());
        if (!rest.empty()) {
            // "4k7": the prefix stands for the point, so the number before it is whole.
            const std::string_view before(text.data(), std::size_t(end - text.data()));
            if (before.size() + found->text.size() + rest.size() != text.size())
                return std::nullopt; // no spaces inside "4k7"
            if (!allDigits(rest) || !allDigits(before))
                return std::nullopt;
            digits = std::string(before) + "." + std::string(rest);
            std::from_chars(digits.data(), digits.data() + digits.size(), number);
        }
    }
    // "2.2n" is the decimal 2.2e-9, read in one rounding rather than as 2.2 times 1e-9.
    double value = number * factor;
    if (exponent != 0 && digits.find_first_of("eE") == std::string::npos) {
        digits += 'e' + std::to_string(exponent);
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
    }
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string FormatEngineering(double value, int digits) {
    if (value == 0 || !std::isfinite(value))
        return PlainNumber(value);
    int exponent = std::clamp(int(std::floor(std::log10(std::fabs(value)) / 3)) * 3, -15, 9);
    std::string text;
    double shown = 0;
    const auto render = [&] {
        const double scaled = value / std::pow(10.0, exponent);
        text = PlainNumber(scaled, digits);
        std::from_chars(text.data(), text.data() + text.size(), shown);
    };
    render();
    // Rounding may carry into the next prefix: 999.7k to three digits is 1000k, so 1M.
    if (std::fabs(shown) >= 1000 && exponent < 9) {
        exponent += 3;
        render();
    }
    std::string_view prefix;
    for (const Prefix& p : kPrefixes)
        if (p.exponent == exponent && p.text != "\u00b5" && p.text != "K" && p.text != "R")
            prefix = p.text;
    return std::string(text) + std::string(prefix);
}

} // namespace marrowick::analysis
