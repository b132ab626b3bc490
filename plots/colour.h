// Colours of the plots, written 0x00BBGGRR as the window's tables give them.
#pragma once

#include <array>
#include <cstdint>

namespace marrowick {

using Colour = std::uint32_t;

inline constexpr Colour kGridGrey = 0x808080;
inline constexpr Colour kAxisDarkGrey = 0x404040;
inline constexpr Colour kReferenceDarkGreen = 0x008000;
inline constexpr Colour kCurveBlue = 0xFF0000;
inline constexpr Colour kMarkRed = 0x0000FF;
inline constexpr Colour kPhaseGreen = 0x00C000;
inline constexpr Colour kOverpaintLightGrey = 0xC0C0C0;
inline constexpr Colour kAxisDarkBlue = 0xC00000;

/// The three components of a 0x00BBGGRR colour.
constexpr std::uint8_t RedOf(Colour c) {
    return std::uint8_t(c & 0xFF);
}
constexpr std::uint8_t GreenOf(Colour c) {
    return std::uint8_t((c >> 8) & 0xFF);
}
constexpr std::uint8_t BlueOf(Colour c) {
    return std::uint8_t((c >> 16) & 0xFF);
}

/// The colours a sample is plotted in, in drawing order: a later one covers an earlier one.
struct SampleColours {
    int count = 0;
    std::array<Colour, 2> colours{};
};

} // namespace marrowick
