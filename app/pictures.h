// The window's pictures, drawn in code: the icon and the banners.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace marrowick {

/// The window's icon, a 32 x 32 and a 16 x 16 picture in the 16 standard colours: a loop
/// settling onto its new frequency.
QIcon WindowIcon();

/// A banner of `size` pixels: the settling motif and "PLL Loop Filter" on navy.
QPixmap Banner(QSize size);

} // namespace marrowick
