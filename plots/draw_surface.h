// What the plots draw on: a pane's persistent picture, addressed in user coordinates.
#pragma once

#include "plots/colour.h"

#include <cmath>

namespace marrowick {

/// A pane's user coordinate system: the left edge, the top edge, the width and the height. A
/// negative height makes y grow upward.
struct UserCoordinates {
    double left = 0;
    double top = 0;
    double width = 1;
    double height = 1;
};

/// Maps user coordinates onto a pane of `columns` x `rows` pixels: pixel (c, r) covers the user
/// rectangle whose mapped position lies in [c, c + 1) x [r, r + 1).
struct PixelMapping {
    UserCoordinates user;
    int columns = 1;
    int rows = 1;

    double column(double x) const { return (x - user.left) / user.width * columns; }
    double row(double y) const { return (y - user.top) / user.height * rows; }
    /// The user x at the left boundary of pixel column `c`.
    double xAtColumn(double c) const { return user.left + c / columns * user.width; }
};

class DrawSurface {
public:
    virtual ~DrawSurface() = default;

    virtual void setUserCoordinates(const UserCoordinates& coordinates) = 0;
    /// Fills the whole pane with its background colour.
    virtual void clear() = 0;
    /// 1 or 2 pixels, for the lines and points that follow.
    virtual void setPenWidth(int pixels) = 0;
    virtual void line(double x1, double y1, double x2, double y2, Colour colour) = 0;
    /// A line in the pane's foreground colour.
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    /// One point; a later point on the same pixel covers an earlier one.
    virtual void point(double x, double y, Colour colour) = 0;
    /// The pane's size in pixels, for work that depends on its resolution.
    virtual int pixelColumns() const = 0;
    virtual int pixelRows() const = 0;
};

} // namespace marrowick
