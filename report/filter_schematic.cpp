/*
 * Draws a loop filter as a schematic, scaled to the rectangle and font it is given. The filter's
 * parts first become a list of stages ordered from input to output, and the walk over that list
 * gives each an equal slot of the width. Along the way it extends the top wire, places symbols and
 * labels, and notes where the ground rail must begin and end. The symbols come from a helper that
 * works out its geometry once and strokes with whatever pen and brush the painter then holds, so
 * these are set before the first symbol.
 */
#include "report/filter_schematic.h"

#include "document/quantity_text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <vector>

namespace marrowick::report {

namespace {

/// One position along the filter: a capacitor to ground, a resistor and a capacitor in series
/// to ground, or a resistor in series with the signal.
enum class Stage { ShuntC, ShuntRC, SeriesR };

// A stage with its labels. `second` and `secondValue` are read only for ShuntRC and stay empty and
// 0 for the others.
struct Placed {
    Stage stage;
    QString first, second; ///< designators: the resistor first where there are two
    double firstValue = 0, secondValue = 0;
};

// Stages in signal order. The list begins and ends with a shunt, because each series resistor is
// added together with the capacitor after it: order 4 gives C1, R2 with C2, R3, C3, R4, C4, six
// stages, and an order below 3 gives just the first two.
std::vector<Placed> stagesOf(const FilterParts& parts) {
    std::vector<Placed> stages{
        {Stage::ShuntC, QStringLiteral("C1"), {}, parts.c1, 0},
        {Stage::ShuntRC, QStringLiteral("R2"), QStringLiteral("C2"), parts.r2, parts.c2}};
    if (parts.order() >= 3) {
        stages.push_back({Stage::SeriesR, QStringLiteral("R3"), {}, parts.r3, 0});
        stages.push_back({Stage::ShuntC, QStringLiteral("C3"), {}, parts.c3, 0});
    }
    if (parts.order() >= 4) {
        stages.push_back({Stage::SeriesR, QStringLiteral("R4"), {}, parts.r4, 0});
        stages.push_back({Stage::ShuntC, QStringLiteral("C4"), {}, parts.c4, 0});
    }
    return stages;
}

// The unit follows from the designator's first letter, so a resistor's must begin with a capital
// R; anything else is given in farads.
QString valueText(const QString& designator, double value) {
    return designator.startsWith(u'R') ? QuantityText(value, QStringLiteral("\u03a9"))
                                       : QuantityText(value, QStringLiteral("F"));
}

/// The sizes of the symbols, from the schematic's height.
struct Sizes {
    double plate;    ///< a capacitor's plate, half its width
    double gap;      ///< between its plates
    double bodyLong; ///< a resistor's box, along the wire
    double bodyWide; ///< across it
    double dot;      ///< a junction's radius
};

// Keeps a reference to the painter, which must outlive it, and leaves saving and restoring the
// painter's state to the caller.
class Drawer {
public:
    Drawer(QPainter& painter, const QRectF& area, const QFont& font)
        : m_painter(painter)
        , m_font(font)
        , m_bold(font)
        , m_line(QFontMetricsF(font, painter.device()).height())
        , m_top(area.top() + area.height() * 0.3)
        , m_ground(area.bottom() - area.height() * 0.2)
        , m_area(area) {
        m_bold.setBold(true);
        const double h = m_ground - m_top;
        // Symbols scale with the distance from top wire to ground, half the area's height. For an
        // area 240 high, the wire is 72 below its top, ground is at 192 and h is 120, so a plate
        // reaches 16.8 each side and a resistor's box is 36 by 14.4.
        m_size = {h * 0.14, h * 0.07, h * 0.3, h * 0.12, h * 0.025};
    }

    /// A capacitor from `y0` down to `y1` at `x`, its plates in the middle.
    void capacitor(double x, double y0, double y1) {
        const double mid = (y0 + y1) / 2;
        m_painter.drawLine(QPointF(x, y0), QPointF(x, mid - m_size.gap / 2));
        m_painter.drawLine(QPointF(x, mid + m_size.gap / 2), QPointF(x, y1));
        for (const double y : {mid - m_size.gap / 2, mid + m_size.gap / 2})
            m_painter.drawLine(QPointF(x - m_size.plate, y), QPointF(x + m_size.plate, y));
    }

    /// A resistor (a box, as IEC 60617 draws it) from `y0` down to `y1` at `x`.
    void verticalResistor(double x, double y0, double y1) {
        const double mid = (y0 + y1) / 2;
        // The box takes at most 0.8 of the span, so a tenth of it is left as lead at either end
        // however short the span.
        const double half = std::min(m_size.bodyLong, (y1 - y0) * 0.8) / 2;
        m_painter.drawLine(QPointF(x, y0), QPointF(x, mid - half));
        m_painter.drawLine(QPointF(x, mid + half), QPointF(x, y1));
        QPainterPath body;
        body.addRect(QRectF(x - m_size.bodyWide / 2, mid - half, m_size.bodyWide, 2 * half));
        m_painter.drawPath(body);
    }

    /// A resistor along the top wire from `x0` to `x1`.
    void seriesResistor(double x0, double x1) {
        const double mid = (x0 + x1) / 2;
        const double half = std::min(m_size.bodyLong, (x1 - x0) * 0.8) / 2;
        m_painter.drawLine(QPointF(x0, m_top), QPointF(mid - half, m_top));
        m_painter.drawLine(QPointF(mid + half, m_top), QPointF(x1, m_top));
        QPainterPath body;
        body.addRect(QRectF(mid - half, m_top - m_size.bodyWide / 2, 2 * half, m_size.bodyWide));
        m_painter.drawPath(body);
    }

    void junction(double x, double y) {
        // Filled in the pen's colour, as the painter's brush is off while the schematic is drawn.
        QPainterPath dot;
        dot.addEllipse(QPointF(x, y), m_size.dot, m_size.dot);
        m_painter.fillPath(dot, m_painter.pen().color());
    }

    /// An open terminal: a small circle.
    void terminal(double x, double y) {
        QPainterPath ring;
        ring.addEllipse(QPointF(x, y), m_size.dot * 1.6, m_size.dot * 1.6);
        m_painter.drawPath(ring);
    }

    void ground(double x) {
        const double w = m_size.plate;
        const double step = m_size.gap * 0.6;
        m_painter.drawLine(QPointF(x, m_ground), QPointF(x, m_ground + step));
        for (int i = 0; i < 3; ++i) {
            // Three bars one step apart, their half widths 1, 0.7 and 0.4 of a plate's.
            const double y = m_ground + step * (i + 1);
            const double half = w * (1 - 0.3 * i);
            m_painter.drawLine(QPointF(x - half, y), QPointF(x + half, y));
        }
    }

    /// The designator over its value, left-aligned at `x` and centred on `y`, no wider than
    /// `width`; centred on `x` instead with `centred`.
    void label(const QString& designator, double value, double x, double y, double width,
               bool centred = false) {
        const int over = centred ? int(Qt::AlignHCenter | Qt::AlignBottom)
                                 : int(Qt::AlignLeft | Qt::AlignBottom);
        const int under =
            centred ? int(Qt::AlignHCenter | Qt::AlignTop) : int(Qt::AlignLeft | Qt::AlignTop);
        const double left = centred ? x - width / 2 : x;
        m_painter.setFont(m_bold);
        m_painter.drawText(QRectF(left, y - m_line, width, m_line), over, designator);
        m_painter.setFont(m_font);
        m_painter.drawText(QRectF(left, y, width, m_line), under, valueText(designator, value));
    }

    /// A text of one or two lines in `box`, `flags` as QPainter::drawText takes them.
    void caption(const QRectF& box, int flags, const QString& text) {
        m_painter.setFont(m_font);
        m_painter.drawText(box, flags, text);
    }

    double top() const { return m_top; }
    double groundY() const { return m_ground; }
    double line() const { return m_line; }
    const Sizes& size() const { return m_size; }
    const QRectF& area() const { return m_area; }

private:
    QPainter& m_painter;
    QFont m_font, m_bold;
    double m_line;
    double m_top, m_ground;
    QRectF m_area;
    Sizes m_size{};
};

} // namespace

// The height that suits a given width, for the caller to size the area with: 240 for a width of
// 1000.
double FilterSchematicHeight(double width) {
    return width * 0.24;
}

void DrawFilterSchematic(QPainter& painter, const QRectF& area, const FilterParts& parts,
                         const QFont& font) {
    // The pen, the brush and the fonts set by the labels are all undone by the restore at the end.
    painter.save();
    QPen pen(Qt::black);
    pen.setWidthF(area.height() * 0.006);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Keeps the resistors' boxes and the terminals' rings as outlines, whatever brush the painter
    // came with.
    painter.setBrush(Qt::NoBrush);
    Drawer draw(painter, area, font);

    const std::vector<Placed> stages = stagesOf(parts);
    const double ends = area.width() * 0.13; // the room of the input's and the output's labels
    // There are at least two stages, so the division is defined. At a width of 1000 each end takes
    // 130, leaving slots of 370 for two stages or about 123 for six.
    const double slot = (area.width() - 2 * ends) / double(stages.size());
    const double input = area.left() + ends;
    const double output = area.right() - ends;
    // A shunt's label starts a plate and two dot radii right of its wire, so with this width it
    // stops at the centre of the next slot, where the next shunt's wire may stand.
    const double labelWidth = slot - draw.size().plate - 2 * draw.size().dot;

    draw.terminal(input, draw.top());
    draw.terminal(output, draw.top());
    // Both captions end half a text line above the top wire. Each box starts at the area's outer
    // edge and reaches 0.6 of the end room past its terminal, towards the filter.
    draw.caption(QRectF(area.left(), draw.top() - 2.5 * draw.line(), ends * 1.6, 2 * draw.line()),
                 int(Qt::AlignLeft | Qt::AlignBottom), QStringLiteral("Charge pump\noutput"));
    draw.caption(
        QRectF(output - ends * 0.6, draw.top() - 2.5 * draw.line(), ends * 1.6, 2 * draw.line()),
        int(Qt::AlignRight | Qt::AlignBottom), QStringLiteral("VCO\ntuning input"));

    double wire = input; // the top wire is drawn up to here
    double firstShunt = 0, lastShunt = 0;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const Placed& stage = stages[i];
        const double x0 = input + slot * double(i);
        const double x = x0 + slot / 2;
        if (stage.stage == Stage::SeriesR) {
            // Closes the gap from the last shunt's wire, in the middle of its slot, to this slot's
            // left edge; the resistor then draws its own leads across the whole slot, so the wire
            // continues from the right edge.
            painter.drawLine(QPointF(wire, draw.top()), QPointF(x0, draw.top()));
            draw.seriesResistor(x0, x0 + slot);
            wire = x0 + slot;
            // The value's line ends 0.3 of a text line above the resistor's box, with the
            // designator on the line above it.
            draw.label(stage.first, stage.firstValue, x,
                       draw.top() - draw.size().bodyWide / 2 - 1.3 * draw.line(), slot, true);
            continue;
        }
        painter.drawLine(QPointF(wire, draw.top()), QPointF(x, draw.top()));
        wire = x;
        draw.junction(x, draw.top());
        if (firstShunt == 0)
            firstShunt = x;
        lastShunt = x;
        const double labelX = x + draw.size().plate + 2 * draw.size().dot;
        if (stage.stage == Stage::ShuntC) {
            draw.capacitor(x, draw.top(), draw.groundY());
            draw.label(stage.first, stage.firstValue, labelX, (draw.top() + draw.groundY()) / 2,
                       labelWidth);
        } else {
            // The resistor takes the upper half and the capacitor the lower, meeting at `mid`, and
            // each label is centred on its own half.
            const double mid = (draw.top() + draw.groundY()) / 2;
            draw.verticalResistor(x, draw.top(), mid);
            draw.capacitor(x, mid, draw.groundY());
            draw.label(stage.first, stage.firstValue, labelX, (draw.top() + mid) / 2, labelWidth);
            draw.label(stage.second, stage.secondValue, labelX, (mid + draw.groundY()) / 2,
                       labelWidth);
        }
        draw.junction(x, draw.groundY());
    }
    painter.drawLine(QPointF(wire, draw.top()), QPointF(output, draw.top()));
    // The rail waits for the loop to end, when the last shunt's position is known; the ground
    // symbol hangs from its left end.
    painter.drawLine(QPointF(firstShunt, draw.groundY()), QPointF(lastShunt, draw.groundY()));
    draw.ground(firstShunt);
    painter.restore();
}

} // namespace marrowick::report
