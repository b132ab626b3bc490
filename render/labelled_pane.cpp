// A pane's figure: its picture, then its labels as the window's labels paint themselves (plain
// text at the top left of each label's rectangle, clipped to it), then on the settling pane the
// time-scale box as the window's style paints a line edit. Everything after the picture is
// painted in the pane's pixels through a scaled painter, so text and frame are drawn at the
// figure's resolution, not enlarged.
#include "render/labelled_pane.h"

#include "plots/draw_plot.h"
#include "render/faces.h"
#include "render/painter_surface.h"
#include "render/pane_labels.h"
#include "render/pane_picture.h"
#include "render/text_outline.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QSvgGenerator>
#include <QTextLayout>

#include <algorithm>

namespace marrowick {

namespace {

int figureScale(int scale) {
    return std::clamp(scale, kSmallestFigureScale, kLargestFigureScale);
}

QColor bgrColour(std::uint32_t bgr) {
    return {int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)};
}

/// A picture draws its texts as text; SVG narrows a stretched face with the painter (it carries
/// no stretch), and so do outlines, whose glyphs are the face's own.
enum class Output { Picture, Svg, Outlines };

void drawLabel(QPainter& painter, const PaneLabel& label, Output output) {
    QRectF rect = PanePixels(label.place);
    QFont font = PaneLabelFont(label.face);
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    if (output != Output::Picture && font.stretch() > 0 && font.stretch() != QFont::Unstretched) {
        // SVG text carries no stretch: the face at its full width, narrowed by the painter.
        const double narrowing = font.stretch() / 100.0;
        font.setStretch(QFont::Unstretched);
        painter.translate(rect.left(), 0);
        painter.scale(narrowing, 1);
        painter.translate(-rect.left(), 0);
        rect.setWidth(rect.width() / narrowing);
    }
    painter.setFont(font);
    painter.setPen(bgrColour(kPaneLabelColour));
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextForceLeftToRight;
    const QString text = QString::fromLatin1(label.text.data(), qsizetype(label.text.size()));
    if (output == Output::Outlines)
        DrawTextOutline(painter, font, rect, flags, text);
    else
        painter.drawText(rect, flags, text);
    painter.restore();
}

/// The box as the window's style (Fusion) paints an unfocused line edit with a frame: the base
/// inside a rounded outline a shade darker than the window, a faint shadow under its top edge,
/// and the text right-aligned, vertically centred, and scrolled to its end (where the cursor
/// stays) when it is wider than the box.
void drawTimeScaleBox(QPainter& painter, const QString& text, Output output) {
    const QRect box = PanePixels(kTimeScaleBoxPlace);
    const QPalette palette = QGuiApplication::palette();
    painter.save();
    painter.fillRect(box.adjusted(1, 1, -1, -1), bgrColour(kTimeScaleBoxColour));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(0.5, 0.5);
    painter.setPen(palette.color(QPalette::Window).darker(140));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(box.adjusted(0, 0, -1, -1)), 2, 2);
    painter.setPen(QColor(0, 0, 0, 18));
    painter.drawLine(QPoint(box.left() + 2, box.top() + 1), QPoint(box.right() - 2, box.top() + 1));
    painter.restore();

    // The line edit's text line: inside the 1-pixel frame, 2 pixels of margin each side.
    const QFont font = SansFace();
    const QFontMetrics metrics(font);
    const QRect contents = box.adjusted(1, 1, -1, -1);
    const int top = contents.y() + (contents.height() - metrics.height() + 1) / 2;
    const QRect line(contents.x() + 2, top, contents.width() - 4, metrics.height());
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine textLine = layout.createLine();
    layout.endLayout();
    const int widthUsed = qRound(textLine.naturalTextWidth()) + 1;
    const int scroll = widthUsed <= line.width()
                           ? widthUsed - line.width() + 1
                           : qRound(textLine.cursorToX(int(text.size()))) - line.width() + 1;
    painter.setClipRect(contents, Qt::IntersectClip);
    painter.setPen(palette.color(QPalette::Text));
    if (output == Output::Outlines)
        DrawLayoutOutline(painter, layout, QPointF(line.x() - scroll, line.y()));
    else
        layout.draw(&painter, QPointF(line.x() - scroll, line.y()));
    painter.restore();
}

/// The labels and, on the settling pane, the time-scale box, in the pane's pixels.
void drawPaneTexts(QPainter& painter, PlotKind kind, const PaneFigureText& text, Output output) {
    for (const PaneLabel& label : PaneLabels(kind))
        drawLabel(painter, label, output);
    if (kind == PlotKind::SettlingPlot)
        drawTimeScaleBox(painter, text.timeScale, output);
}

} // namespace

QImage DrawLabelledPanePicture(PlotKind kind, LoopDesign& design, std::string_view filterOrder,
                               const PaneFigureText& text, int scale) {
    scale = figureScale(scale);
    const QImage pane = DrawPanePicture(kind, design, filterOrder);
    // Each of the pane's pixels a square of the figure's, unsmoothed.
    QImage figure = pane.scaled(pane.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPainter painter(&figure);
    painter.scale(scale, scale);
    drawPaneTexts(painter, kind, text, Output::Picture);
    painter.end();
    return figure;
}

void DrawLabelledPane(QPainter& painter, PlotKind kind, LoopDesign& design,
                      std::string_view filterOrder, const PaneFigureText& text) {
    painter.save();
    painter.setClipRect(QRect(QPoint(0, 0), kPanePictureSize), Qt::IntersectClip);
    {
        PainterSurface surface(painter, PaneBackground(kind), PaneForeground());
        DrawPlot(kind, surface, design, filterOrder);
    }
    drawPaneTexts(painter, kind, text, Output::Outlines);
    painter.restore();
}

QByteArray LabelledPaneSvg(PlotKind kind, LoopDesign& design, std::string_view filterOrder,
                           const PaneFigureText& text, int scale) {
    scale = figureScale(scale);
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    const QSize size = kPanePictureSize * scale;
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    // The faces are sized in pixels: at 96 dots per inch a pixel is a pixel of the drawing.
    generator.setResolution(96);
    QPainter painter(&generator);
    painter.scale(scale, scale);
    {
        PainterSurface surface(painter, PaneBackground(kind), PaneForeground());
        DrawPlot(kind, surface, design, filterOrder);
    }
    drawPaneTexts(painter, kind, text, Output::Svg);
    painter.end();
    return svg;
}

} // namespace marrowick
