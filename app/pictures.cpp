// Icon and banners. Drawn without antialiasing, so they keep to a handful of plain colours.
#include "app/pictures.h"

#include "render/faces.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace marrowick {

namespace {

// The 16-colour set the pictures keep to.
const QColor kNavy(0, 0, 128);
const QColor kTealPicture(0, 128, 128);
const QColor kYellow(255, 255, 0);
const QColor kSilver(192, 192, 192);
const QColor kGreenPicture(0, 255, 0);

// A frequency jump dying away: the curve rises from the bottom of `area`, overshoots and
// settles on a level a quarter of the way down, which is marked by a green line.
void drawSettlingCurve(QPainter& painter, const QRect& area, QColor curve) {
    const int level = area.top() + area.height() / 4;
    painter.setPen(kGreenPicture);
    painter.drawLine(area.left(), level, area.right(), level);

    const double swing = area.bottom() - level;
    QPolygon points;
    for (int x = area.left(); x <= area.right(); ++x) {
        const double t = 8.0 * (x - area.left()) / std::max(1, area.width() - 1);
        const double response = 1.0 - std::exp(-0.45 * t) * std::cos(1.6 * t);
        points << QPoint(x, static_cast<int>(std::lround(area.bottom() - swing * response)));
    }
    painter.setPen(curve);
    painter.drawPolyline(points);
}

} // namespace

QImage IconImage(int size) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(kTealPicture);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, size - 1, size - 1);
    const int inset = size / 8;
    painter.setPen(kSilver);
    painter.drawLine(inset, size - 1 - inset, size - 1 - inset, size - 1 - inset);
    painter.drawLine(inset, inset, inset, size - 1 - inset);
    drawSettlingCurve(painter, QRect(inset + 1, inset, size - 2 * inset - 1, size - 2 * inset - 1),
                      kYellow);
    return image;
}

QIcon WindowIcon() {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(IconImage(32)));
    icon.addPixmap(QPixmap::fromImage(IconImage(16)));
    return icon;
}

QPixmap Banner(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(kNavy);
    QPainter painter(&image);
    const int side = size.height();
    painter.setPen(kSilver);
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    drawSettlingCurve(painter, QRect(3, 3, side + side / 2, side - 6), kYellow);

    QFont font = TitleFace(8.25, Weight::Bold);
    font.setPixelSize(side * 3 / 5);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRect text(side * 2, 0, size.width() - side * 2 - 2, size.height());
    painter.drawText(text, Qt::AlignCenter, QStringLiteral("PLL Loop Filter"));
    return QPixmap::fromImage(image);
}

} // namespace marrowick
