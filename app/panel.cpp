// Panels paint their background and their lines; children are drawn over both.
#include "app/panel.h"

#include "app/twips.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPen>

namespace marrowick {

PanelLine::PanelLine(const QString& name, QLine pixels, int penWidth, QColor colour,
                     QObject* parent)
    : QObject(parent)
    , m_line(pixels)
    , m_penWidth(penWidth)
    , m_colour(colour) {
    setObjectName(name);
}

Panel::Panel(QWidget* parent, std::optional<QColor> background)
    : QWidget(parent)
    , m_background(background) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor Panel::backgroundColor() const {
    return m_background.value_or(palette().color(QPalette::Button));
}

void Panel::setBackgroundColor(QColor colour) {
    m_background = colour;
    update();
}

PanelLine* Panel::addLine(const QString& name, int x1, int y1, int x2, int y2, int penWidth,
                          QColor colour) {
    auto* line = new PanelLine(name, TwipsLine(x1, y1, x2, y2), penWidth, colour, this);
    m_lines.push_back(line);
    update();
    return line;
}

void Panel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), backgroundColor());
    for (const PanelLine* line : m_lines) {
        // Round caps close the corners where a branch meets its rail or ground bar.
        painter.setPen(QPen(line->colour(), line->penWidth(), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(line->line());
    }
}

} // namespace marrowick
