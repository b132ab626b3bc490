// The window's pictures, drawn in code: the icon and the banners.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

namespace marrowick {

/// The window's icon, a 32 x 32 and a 16 x 16 picture in the 16 standard colours: a loop
/// settling onto its new frequency.
QIcon WindowIcon();

/// The icon's picture at `size` x `size` pixels, for the desktop's icon theme.
QImage IconImage(int size);

/// A banner of `size` pixels: the settling motif and "PLL Loop Filter" on navy.
QPixmap Banner(QSize size);

} // namespace marrowick
