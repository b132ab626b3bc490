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
/// a dot is a printer's). Each point is placed and rounded as it is added, without a copy of the
/// glyph's path; a line or curve that rounds onto the point before it is left out (the same
/// outline).
void fillOnDots(QPainter& painter, const QTextLayout& layout, QPointF position) {
    const QTransform toDevice = painter.worldTransform();
    const auto onDot = [&toDevice](QPointF point) {
        const QPointF mapped = toDevice.map(point);
        return QPointF(std::round(mapped.x()), std::round(mapped.y()));
    };
    QPainterPath onDots;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < places.size(); ++i) {
            const QPainterPath& glyph = glyphOutline(font, glyphs[i]);
            const QPointF at = position + places[i];
            for (int e = 0; e < glyph.elementCount(); ++e) {
                const QPainterPath::Element element = glyph.elementAt(e);
                const QPointF point = onDot(QPointF(element.x, element.y) + at);
                if (element.isMoveTo()) {
                    onDots.moveTo(point);
                } else if (element.isLineTo()) {
                    onDots.lineTo(point);
                } else if (element.isCurveTo() && e + 2 < glyph.elementCount()) {
                    const QPainterPath::Element second = glyph.elementAt(e + 1);
                    const QPainterPath::Element end = glyph.elementAt(e + 2);
                    onDots.cubicTo(point, onDot(QPointF(second.x, second.y) + at),
                                   onDot(QPointF(end.x, end.y) + at));
                    e += 2;
                }
            }
        }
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
