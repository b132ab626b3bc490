// Layout units: every position and size of the window is written in twips (1/1440 inch; 15 to a
// device-independent pixel) and converted to device-independent pixels here and nowhere else.
#pragma once

#include <QLine>
#include <QRect>
#include <QWidget>

namespace marrowick {

inline constexpr int kTwipsPerPixel = 15;

/// Twips to device-independent pixels, rounded to the nearest pixel.
constexpr int TwipsToPixels(int twips) {
    const int half = kTwipsPerPixel / 2;
    return twips >= 0 ? (twips + half) / kTwipsPerPixel : -((-twips + half) / kTwipsPerPixel);
}

/// A rectangle given in twips. Its edges are rounded, not its size, so that controls that
/// touch in twips also touch in pixels.
inline QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(QPoint(TwipsToPixels(left), TwipsToPixels(top)),
                 QPoint(TwipsToPixels(left + width) - 1, TwipsToPixels(top + height) - 1));
}

inline QLine TwipsLine(int x1, int y1, int x2, int y2) {
    return QLine(TwipsToPixels(x1), TwipsToPixels(y1), TwipsToPixels(x2), TwipsToPixels(y2));
}

/// Puts `widget` at (left, top) with the given size, all in twips relative to its container.
template <class Widget> Widget* Place(Widget* widget, int left, int top, int width, int height) {
    widget->setGeometry(TwipsRect(left, top, width, height));
    return widget;
}

} // namespace marrowick
