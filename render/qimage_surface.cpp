// The drawing surface on a QImage. A user coordinate maps to the pixel whose square contains it;
// pens of width 2 add the pixel to the right and below. Points are the hot path (millions on a
// long settling plot): one multiply-add per axis, a range test that also refuses NaN, a store.
#include "render/qimage_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace marrowick {

namespace {

/// A mapped coordinate as a pixel index, kept well inside the range of long so that a line end
/// far outside the pane stays outside it.
long pixelIndex(double mapped) {
    return long(std::floor(std::clamp(mapped, -1e9, 1e9)));
}

/// A line end this many pixels off the pane is moved along the line to the pane's edge before
/// the line is stepped: stepping from it pixel by pixel would take seconds. Nearer ends are
/// stepped from where they are, so every line the plots can draw keeps its pixels.
constexpr double kFarOff = 1 << 14;

/// Clips the segment from (c1, r1) to (c2, r2) to [left, right] x [top, bottom] (Liang and
/// Barsky); false when it misses the rectangle.
bool clipToRectangle(double& c1, double& r1, double& c2, double& r2, double left, double top,
                     double right, double bottom) {
    if (!std::isfinite(c2 - c1) || !std::isfinite(r2 - r1)) {
        // Ends at either extreme of the doubles: clip the halves, which do not overflow.
        double hc1 = c1 / 2, hr1 = r1 / 2, hc2 = c2 / 2, hr2 = r2 / 2;
        if (!clipToRectangle(hc1, hr1, hc2, hr2, left / 2, top / 2, right / 2, bottom / 2))
            return false;
        c1 = hc1 * 2;
        r1 = hr1 * 2;
        c2 = hc2 * 2;
        r2 = hr2 * 2;
        return true;
    }
    double from = 0;
    double to = 1;
    const double dc = c2 - c1;
    const double dr = r2 - r1;
    const double edges[4][2] = {
        {-dc, c1 - left}, {dc, right - c1}, {-dr, r1 - top}, {dr, bottom - r1}};
    for (const auto& [p, q] : edges) {
        if (p == 0) {
            if (q < 0)
                return false;
            continue;
        }
        const double t = q / p;
        if (p < 0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
        if (from > to)
            return false;
    }
    const double c0 = c1;
    const double r0 = r1;
    c1 = c0 + from * dc;
    r1 = r0 + from * dr;
    c2 = c0 + to * dc;
    r2 = r0 + to * dr;
    return true;
}

} // namespace

QImageSurface::QImageSurface(QImage& image, QRgb background, QRgb foreground)
    : m_image(image)
    , m_bits(reinterpret_cast<QRgb*>(image.bits()))
    , m_stride(image.bytesPerLine() / long(sizeof(QRgb)))
    , m_background(background)
    , m_foreground(foreground)
    , m_columns(image.width())
    , m_rows(image.height())
    , m_mapping({}, m_columns, m_rows) {
    Q_ASSERT(image.format() == QImage::Format_RGB32);
}

QRgb QImageSurface::toRgb(Colour colour) {
    return qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

void QImageSurface::setUserCoordinates(const UserCoordinates& coordinates) {
    m_mapping = PixelMapping(coordinates, m_columns, m_rows);
}

void QImageSurface::clear() {
    m_lastLine.reset();
    m_image.fill(m_background);
}

void QImageSurface::setPenWidth(int pixels) {
    m_penWidth = std::max(1, pixels);
}

void QImageSurface::line(double x1, double y1, double x2, double y2, Colour colour) {
    drawLine(x1, y1, x2, y2, toRgb(colour));
}

void QImageSurface::line(double x1, double y1, double x2, double y2) {
    drawLine(x1, y1, x2, y2, m_foreground);
}

void QImageSurface::point(double x, double y, Colour colour) {
    m_lastLine.reset();
    const double column = m_mapping.column(x);
    const double row = m_mapping.row(y);
    if (m_penWidth == 1) {
        // Inside the pane truncation is rounding down; the comparisons fail for NaN too.
        if (column >= 0 && column < m_columns && row >= 0 && row < m_rows)
            m_bits[long(row) * m_stride + long(column)] = toRgb(colour);
        return;
    }
    if (std::isfinite(column) && std::isfinite(row))
        setPen(pixelIndex(column), pixelIndex(row), toRgb(colour));
}

void QImageSurface::points(const UserPoint* points, std::size_t count, Colour colour) {
    m_lastLine.reset();
    if (m_penWidth != 1) {
        DrawSurface::points(points, count, colour);
        return;
    }
    // Locals, as a store through the pixel pointer could alias the members.
    const QRgb rgb = toRgb(colour);
    const PixelMapping mapping = m_mapping;
    const double columns = m_columns, rows = m_rows;
    QRgb* const bits = m_bits;
    const long stride = m_stride;
    for (std::size_t i = 0; i < count; ++i) {
        const double column = mapping.column(points[i].x);
        const double row = mapping.row(points[i].y);
        if (column >= 0 && column < columns && row >= 0 && row < rows)
            bits[long(row) * stride + long(column)] = rgb;
    }
}

void QImageSurface::pointsAcross(double from, double step, double through, double y,
                                 Colour colour) {
    m_lastLine.reset();
    // A run where consecutive points lie less than half a column apart: the mapping only grows
    // with x, so every column from the first point's to the last one's is set.
    const double columnsPerStep = step * m_mapping.columnsPerUnit();
    if (m_penWidth != 1 || !(columnsPerStep > 0 && columnsPerStep <= 0.5) ||
        !std::isfinite(m_mapping.column(from)) || !std::isfinite(m_mapping.column(through)) ||
        !(from <= through)) {
        DrawSurface::pointsAcross(from, step, through, y, colour);
        return;
    }
    const double row = m_mapping.row(y);
    if (!(row >= 0 && row < m_rows))
        return; // every point shares the row, outside the pane
    // The last point is the last x <= through whose next step passes it: it lies less than a
    // step (and a few units of rounding) below `through`. Where that leaves two columns, it is
    // found by accumulating.
    const double rounding =
        4 * (std::nextafter(std::fabs(through) + step, INFINITY) - (std::fabs(through) + step));
    const double lowest = std::max(from, (through - step) - rounding);
    double lastColumn = std::floor(m_mapping.column(through));
    if (std::floor(m_mapping.column(lowest)) != lastColumn) {
        double last = from;
        for (double x = from; x <= through; x += step)
            last = x;
        lastColumn = std::floor(m_mapping.column(last));
    }
    const double left = std::max(0.0, std::floor(m_mapping.column(from)));
    const double right = std::min(double(m_columns - 1), lastColumn);
    if (left <= right)
        std::fill(m_bits + long(row) * m_stride + long(left),
                  m_bits + long(row) * m_stride + long(right) + 1, toRgb(colour));
}

void QImageSurface::setPen(long column, long row, QRgb rgb) {
    fillRect(column, row, column + m_penWidth - 1, row + m_penWidth - 1, rgb);
}

void QImageSurface::fillRect(long left, long top, long right, long bottom, QRgb rgb) {
    left = std::max(left, 0L);
    top = std::max(top, 0L);
    right = std::min(right, long(m_columns) - 1);
    bottom = std::min(bottom, long(m_rows) - 1);
    if (left > right)
        return;
    if (left == right) {
        for (long row = top; row <= bottom; ++row)
            m_bits[row * m_stride + left] = rgb;
        return;
    }
    for (long row = top; row <= bottom; ++row)
        std::fill(m_bits + row * m_stride + left, m_bits + row * m_stride + right + 1, rgb);
}

void QImageSurface::drawLine(double x1, double y1, double x2, double y2, QRgb rgb) {
    const double c1 = m_mapping.column(x1), r1 = m_mapping.row(y1);
    const double c2 = m_mapping.column(x2), r2 = m_mapping.row(y2);
    if (!std::isfinite(c1) || !std::isfinite(r1) || !std::isfinite(c2) || !std::isfinite(r2))
        return;
    long column1 = pixelIndex(c1), row1 = pixelIndex(r1);
    long column2 = pixelIndex(c2), row2 = pixelIndex(r2);
    const long extra = m_penWidth - 1;

    // The grids are all horizontal and vertical lines: fill them as rows and columns.
    if (column1 == column2 || row1 == row2) {
        const Fill fill{std::min(column1, column2), std::min(row1, row2),
                        std::max(column1, column2) + extra, std::max(row1, row2) + extra, rgb};
        if (fill == m_lastLine)
            return;
        m_lastLine = fill;
        fillRect(fill.left, fill.top, fill.right, fill.bottom, rgb);
        return;
    }
    m_lastLine.reset();
    double fromColumn = c1, fromRow = r1, toColumn = c2, toRow = r2;
    const double farthest = std::max({std::fabs(c1), std::fabs(r1), std::fabs(c2), std::fabs(r2)});
    if (farthest > kFarOff) {
        // A pixel of margin round the pane, and the pen's reach above and to the left.
        if (!clipToRectangle(fromColumn, fromRow, toColumn, toRow, -double(extra) - 1,
                             -double(extra) - 1, m_columns + 1.0, m_rows + 1.0))
            return;
        column1 = pixelIndex(fromColumn);
        row1 = pixelIndex(fromRow);
        column2 = pixelIndex(toColumn);
        row2 = pixelIndex(toRow);
    }
    // Any other line, by Bresenham's steps, clipped pixel by pixel.
    const long dx = std::labs(column2 - column1), dy = -std::labs(row2 - row1);
    const long stepX = column1 < column2 ? 1 : -1, stepY = row1 < row2 ? 1 : -1;
    long error = dx + dy;
    for (long steps = 0; steps <= dx - dy; ++steps) {
        setPen(column1, row1, rgb);
        if (column1 == column2 && row1 == row2)
            break;
        const long twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            column1 += stepX;
        }
        if (twice <= dx) {
            error += dx;
            row1 += stepY;
        }
    }
}

} // namespace marrowick
