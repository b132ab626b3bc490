// The program's fixed numbers. Pi is 3.1416 everywhere on purpose: every result, shown or
// plotted, is defined with it, so 2 pi is formed as 2 * kPi at each use.
#pragma once

#include <string_view>

namespace marrowick {

inline constexpr double kPi = 3.1416;

inline constexpr std::string_view kSecondOrderFilter = "2nd-Order Filter";
inline constexpr std::string_view kThirdOrderFilter = "3rd-Order Filter";

inline constexpr std::string_view kExorDetector = "EXOR: -pi/2 <--> +pi/2";
inline constexpr std::string_view kJkFlipFlopDetector = "JK-FF:  -pi <------> +pi";
inline constexpr std::string_view kPfdDetector = "PFD:  -2pi <-----> +2pi";

/// The message for a number too large for a double.
inline constexpr std::string_view kValueOutOfRange = "Value Out Of Range!";

} // namespace marrowick
