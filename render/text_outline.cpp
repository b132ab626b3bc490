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
#include <QTransform>

#include <cmath>

namespace marrowick {

namespace {

/// Fills `outline` (in the painter's coordinates) with its points on whole device dots: a PDF
/// writes a whole number in a few digits and any other in ten, and the glyphs' outlines are
/// most of a figure's page (at the report's 300 dots per inch a dot is a printer's).
void fillOnDots(QPainter& painter, const QPainterPath& outline) {
    QPainterPath onDevice = painter.worldTransform().map(outline);
    for (int i = 0; i < onDevice.elementCount(); ++i) {
        const QPainterPath::Element point = onDevice.elementAt(i);
        onDevice.setElementPositionAt(i, std::round(point.x), std::round(point.y));
    }
    const QColor colour = painter.pen().color();
    painter.save();
    painter.resetTransform();
    painter.fillPath(onDevice, colour);
    painter.restore();
}

} // namespace

void DrawTextOutline(QPainter& painter, const QFont& font, const QRectF& rect, int flags,
                     const QString& text) {
    if (text.isEmpty())
        return;
    const QFontMetricsF metrics(font);
    const QRectF placed = metrics.boundingRect(rect, flags, text);
    QPainterPath outline;
    outline.addText(QPointF(placed.left(), placed.top() + metrics.ascent()), font, text);
    fillOnDots(painter, outline);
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
    fillOnDots(painter, outline);
}

} // namespace marrowick
