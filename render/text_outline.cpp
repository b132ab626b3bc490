// Glyph outlines placed as Qt places the text: a line's bounding rectangle from the font's
// metrics (the same layout drawText does), its glyphs laid out from the rectangle's top left.
// Each glyph's outline is read from the face once a thread (the figures repeat their digits) and
// its points put on whole device dots.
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
#include <map>
#include <tuple>

namespace marrowick {

namespace {

/// The outline of `glyph` of `font` at the origin, read once a thread.
const QPainterPath& glyphOutline(const QRawFont& font, quint32 glyph) {
    using Key = std::tuple<QString, QString, double, int, int, quint32>;
    thread_local std::map<Key, QPainterPath> outlines;
    const Key key{font.familyName(), font.styleName(),  font.pixelSize(),
                  font.weight(),     int(font.style()), glyph};
    const auto found = outlines.find(key);
    if (found != outlines.end())
        return found->second;
    return outlines.emplace(key, font.pathForGlyph(glyph)).first->second;
}

/// Fills the glyphs of `layout` drawn at `position` (in the painter's coordinates) with their
/// points on whole device dots: a PDF writes a whole number in a few digits and any other in
/// ten, and the glyphs' outlines are most of a figure's page (at the report's 300 dots per inch
/// a dot is a printer's).
void fillOnDots(QPainter& painter, const QTextLayout& layout, QPointF position) {
    const QTransform toDevice = painter.worldTransform();
    QPainterPath onDots;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < places.size(); ++i) {
            const QPainterPath glyph =
                toDevice.map(glyphOutline(font, glyphs[i]).translated(position + places[i]));
            onDots.addPath(glyph);
        }
    }
    for (int i = 0; i < onDots.elementCount(); ++i) {
        const QPainterPath::Element point = onDots.elementAt(i);
        onDots.setElementPositionAt(i, std::round(point.x), std::round(point.y));
    }
    const QColor colour = painter.pen().color();
    painter.save();
    painter.resetTransform();
    painter.fillPath(onDots, colour);
    painter.restore();
}

} // namespace

void DrawTextOutline(QPainter& painter, const QFont& font, const QRectF& rect, int flags,
                     const QString& text) {
    if (text.isEmpty())
        return;
    const QRectF placed = QFontMetricsF(font).boundingRect(rect, flags, text);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    if ((flags & Qt::TextForceLeftToRight) != 0)
        option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    fillOnDots(painter, layout, placed.topLeft());
}

void DrawLayoutOutline(QPainter& painter, const QTextLayout& layout, QPointF position) {
    fillOnDots(painter, layout, position);
}

} // namespace marrowick
