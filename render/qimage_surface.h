// The plots' drawing surface on a pane's persistent QImage, writing pixels directly: a plot sets
// thousands of single points, and a QPainter call per point would cost more than computing it.
#pragma once

#include "plots/draw_surface.h"

#include <QImage>

#include <optional>

namespace marrowick {

class QImageSurface : public DrawSurface {
public:
    /// Draws on `image` (Format_RGB32), which must outlive the surface.
    QImageSurface(QImage& image, QRgb background, QRgb foreground);

    void setUserCoordinates(const UserCoordinates& coordinates) override;
    void clear() override;
    void setPenWidth(int pixels) override;
    void line(double x1, double y1, double x2, double y2, Colour colour) override;
    void line(double x1, double y1, double x2, double y2) override;
    void point(double x, double y, Colour colour) override;
    void points(const UserPoint* points, std::size_t count, Colour colour) override;
    void pointsAcross(double from, double step, double through, double y, Colour colour) override;
    bool keepsOnlyPixels() const override { return true; }
    int pixelColumns() const override { return m_columns; }
    int pixelRows() const override { return m_rows; }

    static QRgb toRgb(Colour colour);

private:
    void drawLine(double x1, double y1, double x2, double y2, QRgb rgb);
    /// Sets the pen's square of pixels whose top left pixel is (column, row), clipped.
    void setPen(long column, long row, QRgb rgb);
    void fillRect(long left, long top, long right, long bottom, QRgb rgb);

    QImage& m_image;
    QRgb* m_bits;
    long m_stride; ///< pixels a row
    QRgb m_background;
    QRgb m_foreground;
    int m_columns;
    int m_rows;
    PixelMapping m_mapping;
    int m_penWidth = 1;
    /// The last line's pixels and colour, while nothing else has been drawn since: many grid
    /// lines of a long time axis fall on one pixel column, and drawing them again changes nothing.
    struct Fill {
        long left, top, right, bottom;
        QRgb rgb;
        bool operator==(const Fill&) const = default;
    };
    std::optional<Fill> m_lastLine;
};

} // namespace marrowick
