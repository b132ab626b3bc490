// Where a window beside the main one opens: on the main window's screen and wholly inside what
// that screen leaves to windows, or where the user left it, while that place is still on a screen.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

namespace marrowick {

/// The frame of a window that would be `wanted` big: `saved` (grown to `least`) where it lies
/// wholly within one of `screens` (their available geometries), else beside `main` (the main
/// window's frame) on `home` (the available geometry of the main window's screen), to its right
/// where there is room, else to its left, else over it; never larger than `home`, nor smaller than
/// `least`.
QRect WindowPlace(const std::optional<QRect>& saved, QSize wanted, QSize least, const QRect& main,
                  const QRect& home, const QList<QRect>& screens);

} // namespace marrowick
