// Reads the leading decimal number of a box's text, independent of the user's locale.
#include "design/read_box_number.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace marrowick {

namespace {

bool isIgnored(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

/// The longest leading part of `text` that forms a decimal number; empty when none does.
std::string leadingNumber(const std::string& text) {
    std::size_t end = 0;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool digits = false;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return {};
    end = i;
    // An exponent counts only when at least one digit follows the E and its sign.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            end = j;
        }
    }
    return text.substr(0, end);
}

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

} // namespace

double ReadBoxNumber(std::string_view text) {
    std::string joined;
    joined.reserve(text.size());
    for (char c : text)
        if (!isIgnored(c))
            joined.push_back(c);

    const std::string number = leadingNumber(joined);
    if (number.empty())
        return 0.0;
    // strtod in the C locale: the full stop is the point, and a number past the double range
    // comes out as +-infinity (or 0 / a subnormal below it) rather than failing.
    return strtod_l(number.c_str(), nullptr, cLocale());
}

} // namespace marrowick
