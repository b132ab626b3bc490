// The drawing surface on a QPainter. Coordinates map to pixels as on a pane's picture (the pixel
// whose square holds the mapped point; a pen of width 2 adds the pixel to the right and below),
// and each line or point covers exactly the pixels the picture's surface sets for it: a line
// along a row or a column is a stroke with square caps over its pixels, a point its pixel's
// square.
#include "render/painter_surface.h"

#include "render/qimage_surface.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace marrowick {

namespace {

/// A mapped coordinate as a pixel index, kept well inside the range of long.
long pixelIndex(double mapped) {
    return long(std::floor(std::clamp(mapped, -1e9, 1e9)));
}

QColor colourOf(Colour colour) {
    return QColor::fromRgb(QImageSurface::toRgb(colour));
}

} // namespace

PainterSurface::PainterSurface(QPainter& painter, QColor background, QColor foreground, int columns,
                               int rows)
    : m_painter(painter)
    , m_background(background)
    , m_foreground(foreground)
    , m_columns(columns)
    , m_rows(rows)
    , m_mapping({}, columns, rows) {
    // The painter's pen and brush are the surface's while it lives.
    m_painter.save();
}

PainterSurface::~PainterSurface() {
    flush();
    m_painter.restore();
}

void PainterSurface::setUserCoordinates(const UserCoordinates& coordinates) {
    m_mapping = PixelMapping(coordinates, m_columns, m_rows);
}

void PainterSurface::clear() {
    // What was gathered lies under the background.
    m_pointPixels.clear();
    m_lastLine.reset();
    m_painter.fillRect(QRect(0, 0, m_columns, m_rows), m_background);
}

void PainterSurface::setPenWidth(int pixels) {
    const int width = std::max(1, pixels);
    if (width != m_penWidth)
        flush();
    m_penWidth = width;
}

void PainterSurface::line(double x1, double y1, double x2, double y2, Colour colour) {
    drawLine(x1, y1, x2, y2, colourOf(colour));
}

void PainterSurface::line(double x1, double y1, double x2, double y2) {
    drawLine(x1, y1, x2, y2, m_foreground);
}

void PainterSurface::point(double x, double y, Colour colour) {
    const UserPoint one{x, y};
    points(&one, 1, colour);
}

void PainterSurface::points(const UserPoint* points, std::size_t count, Colour colour) {
    const QColor qcolour = colourOf(colour);
    if (qcolour != m_pointColour)
        flush();
    m_pointColour = qcolour;
    const QRect pane(0, 0, m_columns, m_rows);
    for (std::size_t i = 0; i < count; ++i) {
        const double column = m_mapping.column(points[i].x);
        const double row = m_mapping.row(points[i].y);
        if (!std::isfinite(column) || !std::isfinite(row))
            continue;
        // Off the pane by more than the pen's width is as good as off it by a pixel.
        const int left = int(std::clamp(pixelIndex(column), -2L, long(m_columns)));
        const int top = int(std::clamp(pixelIndex(row), -2L, long(m_rows)));
        const QRect square = QRect(left, top, m_penWidth, m_penWidth) & pane;
        if (square.isEmpty())
            continue;
        const long pixel = long(top + 2) * (m_columns + 3) + (left + 2);
        if (m_pointPixels.insert(pixel).second)
            m_lastLine.reset();
    }
}

void PainterSurface::flush() {
    if (m_pointPixels.empty())
        return;
    // The squares as runs along the rows, and runs of one place and length in consecutive rows
    // as one rectangle: a vector page (the report's PDF) writes and compresses a few hundred
    // rectangles, not one a point.
    std::vector<long> pixels(m_pointPixels.begin(), m_pointPixels.end());
    std::sort(pixels.begin(), pixels.end());
    const long stride = m_columns + 3;
    std::vector<QRect> runs;
    for (std::size_t first = 0; first < pixels.size();) {
        std::size_t last = first;
        while (last + 1 < pixels.size() && pixels[last + 1] == pixels[last] + 1 &&
               pixels[last + 1] / stride == pixels[first] / stride)
            ++last;
        runs.emplace_back(int(pixels[first] % stride) - 2, int(pixels[first] / stride) - 2,
                          int(pixels[last] - pixels[first]) + 1, 1);
        first = last + 1;
    }
    std::sort(runs.begin(), runs.end(), [](const QRect& a, const QRect& b) {
        return std::tuple(a.left(), a.width(), a.top()) < std::tuple(b.left(), b.width(), b.top());
    });
    const QRect pane(0, 0, m_columns, m_rows);
    std::vector<QRect> squares;
    for (std::size_t first = 0; first < runs.size();) {
        std::size_t last = first;
        while (last + 1 < runs.size() && runs[last + 1].left() == runs[first].left() &&
               runs[last + 1].width() == runs[first].width() &&
               runs[last + 1].top() == runs[last].top() + 1)
            ++last;
        // A wide pen's square reaches its width to the right of and below its pixel.
        const QRect covered(runs[first].left(), runs[first].top(),
                            runs[first].width() + m_penWidth - 1,
                            runs[last].top() - runs[first].top() + m_penWidth);
        squares.push_back(covered & pane);
        first = last + 1;
    }
    if (m_painter.paintEngine() && m_painter.paintEngine()->type() == QPaintEngine::Pdf) {
        // The PDF writer writes filled rectangles in the pane's whole pixels under one matrix.
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(m_pointColour);
        m_painter.drawRects(squares.data(), int(squares.size()));
        m_painter.setBrush(Qt::NoBrush);
    } else {
        // One path: one element of an SVG. Wide pens' squares overlap.
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (const QRect& square : squares)
            path.addRect(square);
        m_painter.fillPath(path, m_pointColour);
    }
    m_pointPixels.clear();
}

void PainterSurface::drawLine(double x1, double y1, double x2, double y2, const QColor& colour) {
    flush();
    const double c1 = m_mapping.column(x1), r1 = m_mapping.row(y1);
    const double c2 = m_mapping.column(x2), r2 = m_mapping.row(y2);
    if (!std::isfinite(c1) || !std::isfinite(r1) || !std::isfinite(c2) || !std::isfinite(r2))
        return;
    const long column1 = pixelIndex(c1), row1 = pixelIndex(r1);
    const long column2 = pixelIndex(c2), row2 = pixelIndex(r2);
    const long extra = m_penWidth - 1;
    if (column1 != column2 && row1 != row2) {
        // Not along a row or a column (the plots draw none): a stroke from pixel to pixel.
        m_lastLine.reset();
        const double half = m_penWidth / 2.0;
        m_painter.save();
        m_painter.setClipRect(QRect(0, 0, m_columns, m_rows), Qt::IntersectClip);
        m_painter.setPen(QPen(colour, m_penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        m_painter.drawLine(QLineF(double(column1) + half, double(row1) + half,
                                  double(column2) + half, double(row2) + half));
        m_painter.restore();
        return;
    }
    // The pixels it covers, within the pane.
    const long left = std::max(std::min(column1, column2), 0L);
    const long top = std::max(std::min(row1, row2), 0L);
    const long right = std::min(std::max(column1, column2) + extra, long(m_columns) - 1);
    const long bottom = std::min(std::max(row1, row2) + extra, long(m_rows) - 1);
    if (left > right || top > bottom)
        return;
    const Covered covered{QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom))),
                          colour.rgb()};
    if (covered == m_lastLine)
        return;
    m_lastLine = covered;
    const double width = double(right - left + 1);
    const double height = double(bottom - top + 1);
    // A stroke as thick as the shorter side, its square caps reaching the ends; a square where
    // the caps would reach past them.
    const double thickness = std::min(width, height);
    const double half = thickness / 2;
    QLineF stroke;
    if (width >= height)
        stroke = QLineF(double(left) + half, double(top) + half, double(right) + 1 - half,
                        double(top) + half);
    else
        stroke = QLineF(double(left) + half, double(top) + half, double(left) + half,
                        double(bottom) + 1 - half);
    if (stroke.length() == 0) {
        m_painter.fillRect(QRectF(double(left), double(top), width, height), colour);
        return;
    }
    // Only the pen changes: a saved and restored state would be written again on a PDF page,
    // its clip with it, for every line.
    m_painter.setPen(QPen(colour, thickness, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    m_painter.drawLine(stroke);
}

} // namespace marrowick
