// Text drawn as the outlines of its glyphs, filled: on a vector page (the report's PDF) a figure's
// labels stay sharp at any zoom without becoming the page's text, so the report's text is its
// tables' and captions' alone, as when its figures were pictures.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

class QFont;
class QPainter;
class QTextLayout;

namespace marrowick {

/// Fills the outlines of one line of `text` in `font` where QPainter::drawText(rect, flags, text)
/// would draw it, in the painter's pen colour.
void DrawTextOutline(QPainter& painter, const QFont& font, const QRectF& rect, int flags,
                     const QString& text);

/// Fills the outlines of the glyphs of a laid-out `layout` where QTextLayout::draw(&painter,
/// position) would draw them, in the painter's pen colour.
void DrawLayoutOutline(QPainter& painter, const QTextLayout& layout, QPointF position);

} // namespace marrowick
