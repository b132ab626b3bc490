// Glyph outlines placed as Qt places the text: a line's bounding rectangle from the font's
// metrics (the same layout drawText does), its baseline an ascent below the rectangle's top.
#include "render/text_outline.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

namespace marrowick {

void DrawTextOutline(QPainter& painter, const QFont& font, const QRectF& rect, int flags,
                     const QString& text) {
    if (text.isEmpty())
        return;
    const QFontMetricsF metrics(font);
    const QRectF placed = metrics.boundingRect(rect, flags, text);
    QPainterPath outline;
    outline.addText(QPointF(placed.left(), placed.top() + metrics.ascent()), font, text);
    painter.fillPath(outline, painter.pen().color());
}

void DrawLayoutOutline(QPainter& painter, const QTextLayout& layout, QPointF position) {
    QPainterPath outline;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < places.size(); ++i)
            outline.addPath(font.pathForGlyph(glyphs[i]).translated(position + places[i]));
    }
    painter.fillPath(outline, painter.pen().color());
}

} // namespace marrowick
