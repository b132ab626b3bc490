/*
 * Builds a QPen from a chart line style: colour and width go in at construction, the dash selects
 * Qt's pattern, and caps and joins are the same for every style.
 */
#include "render/chart_pen.h"

namespace marrowick {

QColor ChartColour(charts::Rgb colour) {
    return {colour.red, colour.green, colour.blue};
}

QPen ChartPen(const charts::LineStyle& style) {
    QPen pen(ChartColour(style.colour), style.width);
    switch (style.dash) {
    // A new QPen is already solid.
    case charts::Dash::Solid:
        break;
    case charts::Dash::Dashed:
        pen.setStyle(Qt::DashLine);
        break;
    case charts::Dash::Dotted:
        pen.setStyle(Qt::DotLine);
        break;
    case charts::Dash::DashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
    }
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace marrowick
