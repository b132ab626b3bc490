// The window's colours, written as 0xBBGGRR: blue in the high byte, red in the low one, as the
// window's design gives them.
#pragma once

#include <QColor>

class QWidget;

#include <cstdint>

namespace marrowick {

/// A colour written 0x00BBGGRR (blue in the high byte, red in the low byte).
QColor BgrColor(std::uint32_t bgr);

namespace colours {
inline constexpr std::uint32_t kDarkRed = 0x0000C0;   ///< text of a value the user edits
inline constexpr std::uint32_t kWhite = 0xFFFFFF;     ///< background of a box the user edits
inline constexpr std::uint32_t kBlue = 0xFF0000;      ///< text of a computed result
inline constexpr std::uint32_t kLightGrey = 0xC0C0C0; ///< result boxes, the window's background
inline constexpr std::uint32_t kGreen = 0x00C000;     ///< the chosen mode, a current plot
inline constexpr std::uint32_t kRed = 0x0000FF;       ///< "Agree" while agreement is outstanding
inline constexpr std::uint32_t kTeal = 0x808000;      ///< plot area, diagram and loop panels
inline constexpr std::uint32_t kMaroon = 0x000080;    ///< title and headings
inline constexpr std::uint32_t kDarkBlue = 0xC00000;  ///< the About panel's title
inline constexpr std::uint32_t kDarkGrey = 0x404040;  ///< component and oscillator boxes
inline constexpr std::uint32_t kPaleGreen = 0xC0FFC0; ///< names on dark grey, labels on teal
inline constexpr std::uint32_t kBlack = 0x000000;
} // namespace colours

/// Dark red text on white: a value the user edits.
void ShowAsInput(QWidget* box);
/// Blue text on light grey: a computed result.
void ShowAsResult(QWidget* box);
/// The text colour of a label or a list.
void SetTextColour(QWidget* widget, std::uint32_t bgr);
/// The background of a box or a list.
void SetBoxColour(QWidget* widget, std::uint32_t bgr);

} // namespace marrowick
