// What the plots draw on: a pane's persistent picture, addressed in user coordinates.
#pragma once

#include "plots/colour.h"

#include <array>
#include <cmath>
#include <cstddef>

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
class PixelMapping {
public:
    PixelMapping() = default;
    PixelMapping(const UserCoordinates& user, int columns, int rows)
        : m_user(user)
        , m_columns(columns)
        , m_rows(rows)
        , m_columnsPerUnit(columns / user.width)
        , m_rowsPerUnit(rows / user.height) {}

    double column(double x) const { return (x - m_user.left) * m_columnsPerUnit; }
    double row(double y) const { return (y - m_user.top) * m_rowsPerUnit; }
    /// The user x at the left boundary of pixel column `c`.
    double xAtColumn(double c) const { return m_user.left + c / m_columnsPerUnit; }
    double columnsPerUnit() const { return m_columnsPerUnit; }

    const UserCoordinates& user() const { return m_user; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }

private:
    UserCoordinates m_user;
    int m_columns = 1;
    int m_rows = 1;
    double m_columnsPerUnit = 1;
    double m_rowsPerUnit = 1;
};

/// A point in user coordinates.
struct UserPoint {
    double x;
    double y;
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
    /// Points in one colour, drawn in their order, as `point` would draw them one by one.
    virtual void points(const UserPoint* points, std::size_t count, Colour colour) {
        for (std::size_t i = 0; i < count; ++i)
            point(points[i].x, points[i].y, colour);
    }
    /// The points (x, y) for x = `from`, then x + `step` while x <= `through`, accumulated as a
    /// loop would accumulate them: a curve's flat tail, which a surface may set as one run of
    /// pixels. `step` must advance x.
    virtual void pointsAcross(double from, double step, double through, double y, Colour colour) {
        std::array<UserPoint, 256> batch;
        std::size_t count = 0;
        for (double x = from; x <= through; x += step) {
            batch[count++] = {x, y};
            if (count == batch.size()) {
                points(batch.data(), count, colour);
                count = 0;
            }
        }
        points(batch.data(), count, colour);
    }
    /// True when the surface keeps nothing but the pixels its points set: with a pen 1 pixel wide,
    /// a point off the pane, or on a pixel a point of the same colour has just set, changes
    /// nothing and may be left out.
    virtual bool keepsOnlyPixels() const { return false; }
    /// The pane's size in pixels, for work that depends on its resolution.
    virtual int pixelColumns() const = 0;
    virtual int pixelRows() const = 0;
};

} // namespace marrowick
