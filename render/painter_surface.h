// The plots' drawing surface on a QPainter, for figures drawn as vectors (SVG): the same drawing
// code as on a pane's picture, each line a stroke and each point the square of its pixel, all on
// the pane's pixel grid, so the drawing at any scale is the pane's picture enlarged.
#pragma once

#include "plots/draw_surface.h"
#include "plots/pane_size.h"

#include <QColor>
#include <QRect>

#include <optional>
#include <unordered_set>

class QPainter;

namespace marrowick {

class PainterSurface : public DrawSurface {
public:
    /// Paints a pane of `columns` x `rows` pixels onto `painter` at its current coordinates, a
    /// unit a pixel; the painter must outlive the surface, and its state is as it was after. The
    /// points are painted by `flush` or the destructor at the latest.
    PainterSurface(QPainter& painter, QColor background, QColor foreground,
                   int columns = kPaneColumns, int rows = kPaneRows);
    ~PainterSurface() override;
    PainterSurface(const PainterSurface&) = delete;
    PainterSurface& operator=(const PainterSurface&) = delete;

    void setUserCoordinates(const UserCoordinates& coordinates) override;
    void clear() override;
    void setPenWidth(int pixels) override;
    void line(double x1, double y1, double x2, double y2, Colour colour) override;
    void line(double x1, double y1, double x2, double y2) override;
    void point(double x, double y, Colour colour) override;
    void points(const UserPoint* points, std::size_t count, Colour colour) override;
    /// Its points are pixels: a point on a pixel already set in its colour adds nothing, so the
    /// plots leave those out, as they do for a pane's picture.
    bool keepsOnlyPixels() const override { return true; }
    int pixelColumns() const override { return m_columns; }
    int pixelRows() const override { return m_rows; }

    /// Paints the points gathered so far.
    void flush();

private:
    void drawLine(double x1, double y1, double x2, double y2, const QColor& colour);

    QPainter& m_painter;
    QColor m_background;
    QColor m_foreground;
    int m_columns;
    int m_rows;
    PixelMapping m_mapping;
    int m_penWidth = 1;
    /// Consecutive points of one colour and pen, painted as one path (one SVG element), each
    /// pixel once.
    QColor m_pointColour;
    std::unordered_set<long> m_pointPixels;
    /// The last line's pixels and colour, while nothing has been drawn since: a long time axis
    /// puts thousands of grid lines on one pixel column, and each would be an element of the SVG.
    struct Covered {
        QRect pixels;
        QRgb rgb;
        bool operator==(const Covered&) const = default;
    };
    std::optional<Covered> m_lastLine;
};

} // namespace marrowick
