// The one rule for reading a number from a text box.
#pragma once

#include <string_view>

namespace marrowick {

/// The leading decimal number of `text`: blanks, tabs and line feeds are ignored anywhere; an
/// optional sign, digits with at most one full stop, and an optional E/e exponent; whatever
/// follows is ignored. 0 when no number starts the text; +-infinity past the double range.
/// The decimal point is the full stop, whatever the locale.
double ReadBoxNumber(std::string_view text);

} // namespace marrowick
