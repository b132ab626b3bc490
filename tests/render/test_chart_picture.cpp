// The charts of the loop as built drawn as a report's figure: the picture's size, where a curve
// of known values lands, a logarithmic axis's decades, marks and curves kept to the plot area,
// values that are not finite breaking a line rather than the drawing, the noise's sources each
// in its own colour with their total the boldest, and the simulation's curves solid in theirs.
#include "render/chart_pen.h"
#include "render/chart_picture.h"
#include "render_tests.h"
#include "tests/tool/recorded_pages.h"

#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(marrowick::charts::CurveSource)

namespace marrowick::testing {

namespace {

using charts::ChartCurve;
using charts::ChartData;
using charts::ChartMark;
using charts::CurveSource;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// A linear chart from 0 to 10 each way, with the curves given.
ChartData squareChart(std::vector<ChartCurve> curves) {
    ChartData chart;
    chart.title = "A test chart";
    chart.xTitle = "x";
    chart.xColumn = "x";
    chart.yTitle[0] = "y";
    chart.yColumn[0] = "y";
    chart.xMin = 0;
    chart.xMax = 10;
    chart.yMin[0] = 0;
    chart.yMax[0] = 10;
    chart.curves = std::move(curves);
    return chart;
}

/// The colour charts/'s table gives a source's curves on a loop chart.
QColor sourceColour(CurveSource source, int axis = 0) {
    return ChartColour(charts::CurveStyle(source, axis, charts::ChartKind::OpenLoop).colour);
}

ChartCurve line(CurveSource source, std::vector<double> x, std::vector<double> y) {
    return {"line", source, 0, std::move(x), std::move(y)};
}

/// Whether the pixel, or one beside it, is drawn in about `colour` (anti-aliasing softens the
/// edges of a line, not its middle).
bool drawnNear(const QImage& image, QPointF at, const QColor& colour) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const QPoint p(int(std::floor(at.x())) + dx, int(std::floor(at.y())) + dy);
            if (!image.rect().contains(p))
                continue;
            const QColor c = image.pixelColor(p);
            if (std::abs(c.red() - colour.red()) < 40 &&
                std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40)
                return true;
        }
    return false;
}

bool white(const QImage& image, QPointF at) {
    return image.pixel(at.toPoint()) == qRgb(255, 255, 255);
}

/// The pixels that are not white inside `area`.
int inkIn(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    return count;
}

class ChartPictureTest : public QObject {
    Q_OBJECT

private slots:
    void pictureHasItsSize_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("the default") << QSize();
        QTest::newRow("small") << QSize(320, 240);
        QTest::newRow("wide") << QSize(1600, 500);
    }
    void pictureHasItsSize() {
        QFETCH(QSize, size);
        const ChartData chart = squareChart({line(CurveSource::Exact, {0, 10}, {0, 10})});
        const QImage picture =
            size.isValid() ? DrawChartPicture(chart, size) : DrawChartPicture(chart);
        QCOMPARE(picture.size(), size.isValid() ? size : QSize(900, 560));
        QCOMPARE(picture.pixel(0, 0), qRgb(255, 255, 255)); // white around the plot
    }

    void curveLandsWhereItsValuesAre() {
        // y = x, exact parts; y = 8.7, fitted parts.
        const ChartData chart =
            squareChart({line(CurveSource::Exact, {0, 2, 4, 6, 8, 10}, {0, 2, 4, 6, 8, 10}),
                         line(CurveSource::Fitted, {0, 10}, {8.7, 8.7})});
        const QImage picture = DrawChartPicture(chart);
        const ChartGeometry geometry(chart, picture.size());
        const QRectF plot = geometry.plotArea();
        QVERIFY(plot.width() > 600 && plot.height() > 300);
        // The corners of the span are the plot's.
        QCOMPARE(geometry.toPixel(0, 0, 0), plot.bottomLeft());
        QCOMPARE(geometry.toPixel(10, 10, 0), plot.topRight());
        const QColor exact = sourceColour(CurveSource::Exact);
        for (const double x : {1.0, 3.5, 5.0, 7.25})
            QVERIFY2(drawnNear(picture, geometry.toPixel(x, x, 0), exact),
                     qPrintable(QString::number(x)));
        // Off the line, between the grid's lines, the plot is white.
        QVERIFY(white(picture, geometry.toPixel(5.3, 2.7, 0)));
        QVERIFY(white(picture, geometry.toPixel(2.7, 5.3, 0)));
        // The formula's line is dashed: along it some pixels are its colour and some are not.
        const ChartData dashed = squareChart({line(CurveSource::Formula, {0, 10}, {8.7, 8.7})});
        const QImage dashedPicture = DrawChartPicture(dashed);
        int dashes = 0, gaps = 0;
        const QColor formula = sourceColour(CurveSource::Formula);
        for (double x = 0.5; x < 7.5; x += 0.02)
            (drawnNear(dashedPicture, geometry.toPixel(x, 8.7, 0), formula) ? dashes : gaps) += 1;
        QVERIFY2(dashes > 20 && gaps > 10,
                 qPrintable(QStringLiteral("%1 %2").arg(dashes).arg(gaps)));
    }

    void logAxisGivesEachDecadeItsWidth() {
        // On the picture, each decade is the same width.
        ChartData chart = squareChart({});
        chart.logX = true;
        chart.xMin = 10;
        chart.xMax = 1e6;
        const ChartGeometry geometry(chart, kChartPictureSize);
        const double decade = geometry.toPixel(100, 0, 0).x() - geometry.toPixel(10, 0, 0).x();
        QVERIFY(std::fabs(decade - geometry.plotArea().width() / 5) < 1e-9);
        QVERIFY(std::fabs(geometry.toPixel(1e5, 0, 0).x() - geometry.toPixel(1e4, 0, 0).x() -
                          decade) < 1e-9);
        // A frequency of 0 has no place on it.
        QVERIFY(std::isnan(geometry.toPixel(0, 1, 0).x()));
    }

    void notFiniteValuesBreakTheLine() {
        // A gap of NaN between x = 3 and x = 7, infinities and values far off the plot: the line
        // stops at the gap and picks up after it, and nothing else goes wrong.
        const double inf = std::numeric_limits<double>::infinity();
        const ChartData chart = squareChart(
            {line(CurveSource::Exact, {1, 2, 3, kNaN, 7, 8, 9}, {5, 5, 5, kNaN, 5, 5, 5}),
             line(CurveSource::Fitted, {0, 1, 2, 3}, {inf, 1e300, -1e300, kNaN}),
             line(CurveSource::Formula, {}, {})});
        const QImage picture = DrawChartPicture(chart);
        const ChartGeometry geometry(chart, picture.size());
        const QColor exact = sourceColour(CurveSource::Exact);
        QVERIFY(drawnNear(picture, geometry.toPixel(2.5, 5, 0), exact));
        QVERIFY(drawnNear(picture, geometry.toPixel(7.5, 5, 0), exact));
        QVERIFY(white(picture, geometry.toPixel(5.3, 5, 0)));
        // The segment from 1e300 down to -1e300 crosses the whole plot at x = 1.5, dashed.
        const QColor fitted = sourceColour(CurveSource::Fitted);
        int drawn = 0;
        for (double y = 0.3; y < 9.7; y += 0.2)
            drawn += drawnNear(picture, geometry.toPixel(1.5, y, 0), fitted) ? 1 : 0;
        QVERIFY2(drawn > 15, qPrintable(QString::number(drawn)));
        QVERIFY(white(picture, geometry.toPixel(0.5, 5.3, 0)));
    }

    void marksAndCurvesStayInThePlot() {
        // A curve and marks that run past every edge of the span.
        ChartData chart = squareChart({line(CurveSource::Exact, {-50, 60}, {-50, 60})});
        chart.verticals.push_back({"inside", CurveSource::Fitted, 4});
        chart.verticals.push_back({"outside", CurveSource::Fitted, 12});
        chart.horizontals.push_back({"band", CurveSource::Formula, 3});
        const QImage picture = DrawChartPicture(chart);
        const ChartGeometry geometry(chart, picture.size());
        const QRect plot = geometry.plotArea().toAlignedRect();
        // Between the frame and the title, and between the frame and the right edge, nothing is
        // drawn: the curve leaves through the top right corner, the marks end at the frame.
        const QRect aboveFrame(plot.left() + 2, plot.top() - 6, plot.width() - 4, 4);
        QCOMPARE(inkIn(picture, aboveFrame), 0);
        const QRect rightOfFrame(plot.right() + 8, plot.top(), picture.width() - plot.right() - 9,
                                 plot.height());
        QCOMPARE(inkIn(picture, rightOfFrame), 0);
        // The vertical mark inside is dashed down the plot; the one outside is not drawn.
        const QColor mark = sourceColour(CurveSource::Fitted);
        int marked = 0;
        for (double y = 0.2; y < 9.8; y += 0.1)
            marked += drawnNear(picture, geometry.toPixel(4, y, 0), mark) ? 1 : 0;
        QVERIFY2(marked > 20 && marked < 96, qPrintable(QString::number(marked)));
        // The legend lists the curve and the three marks.
        QVERIFY(inkIn(picture, geometry.legendArea().toAlignedRect()) > 100);
        QCOMPARE(geometry.legendColumns(), 3); // exact, fitted, formula
    }

    void vectorPageKeepsEverythingInItsBox() {
        // The same curve past every edge, drawn for a vector page at 2.5 dots a pixel: every
        // path stays in the chart's box (a path beyond the plot would still be in a PDF, under
        // its clip), the curve ends at the plot's edges, and no label is text.
        ChartData chart = squareChart({line(CurveSource::Exact, {-50, 60}, {-50, 60})});
        chart.verticals.push_back({"outside", CurveSource::Fitted, 12});
        RecordedPages page;
        QPainter painter(&page);
        painter.scale(2.5, 2.5);
        DrawChart(painter, chart, kChartPictureSize, ChartOutput::VectorPage);
        painter.end();
        const QRectF box(QPointF(0, 0), QSizeF(kChartPictureSize) * 2.5);
        const ChartGeometry geometry(chart, kChartPictureSize);
        const QRectF plot(geometry.plotArea().topLeft() * 2.5,
                          geometry.plotArea().bottomRight() * 2.5);
        QVERIFY(page.engine.drawn.size() > 20);
        // A line's bounds have no width or no height, which QRectF::contains refuses.
        const auto within = [](const QRectF& outer, const QRectF& inner) {
            return inner.left() >= outer.left() && inner.right() <= outer.right() &&
                   inner.top() >= outer.top() && inner.bottom() <= outer.bottom();
        };
        bool crossesThePlot = false;
        for (const Drawn& drawn : page.engine.drawn) {
            QVERIFY(!drawn.isText);
            QVERIFY2(within(box, drawn.bounds), qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                               .arg(drawn.bounds.left())
                                                               .arg(drawn.bounds.top())
                                                               .arg(drawn.bounds.width())
                                                               .arg(drawn.bounds.height())));
            // The diagonal, cut within 2 pixels (5 dots) around the plot: from its left edge to
            // its top.
            const QRectF cut = plot.adjusted(-6, -6, 6, 6);
            crossesThePlot =
                crossesThePlot ||
                (within(cut, drawn.bounds) && drawn.bounds.left() < plot.left() + 1 &&
                 drawn.bounds.top() < plot.top() + 1 && drawn.bounds.bottom() > plot.center().y());
        }
        QVERIFY(crossesThePlot);
    }

    void noiseSourcesAreDrawnInTheirOwnColours_data() {
        QTest::addColumn<CurveSource>("source");
        QTest::newRow("reference") << CurveSource::Reference;
        QTest::newRow("chip") << CurveSource::Chip;
        QTest::newRow("VCO") << CurveSource::Vco;
        QTest::newRow("R2") << CurveSource::R2;
        QTest::newRow("R3") << CurveSource::R3;
        QTest::newRow("R4") << CurveSource::R4;
        QTest::newRow("total") << CurveSource::Total;
    }
    void noiseSourcesAreDrawnInTheirOwnColours() {
        QFETCH(CurveSource, source);
        // Each source beside the exact parts' line, which the picture drew before these existed.
        ChartData chart =
            squareChart({line(CurveSource::Exact, {0, 10}, {2, 2}), line(source, {0, 10}, {6, 6})});
        const QImage picture = DrawChartPicture(chart);
        const ChartGeometry geometry(chart, picture.size());
        const QColor colour = sourceColour(source);
        int drawn = 0;
        for (double x = 0.5; x < 9.5; x += 0.1)
            drawn += drawnNear(picture, geometry.toPixel(x, 6, 0), colour) ? 1 : 0;
        QVERIFY2(drawn > 50, qPrintable(QString::number(drawn)));
        QVERIFY(!drawnNear(picture, geometry.toPixel(5, 2, 0), colour));
        // Its own column in the legend, beside the exact parts'.
        QCOMPARE(geometry.legendColumns(), 2);
        QVERIFY(inkIn(picture, geometry.legendArea().toAlignedRect()) > 100);
    }

    void noiseTotalIsDrawnBoldest() {
        const CurveSource sources[] = {CurveSource::Reference, CurveSource::Chip, CurveSource::Vco,
                                       CurveSource::R2,        CurveSource::R3,   CurveSource::R4,
                                       CurveSource::Total};
        // The width of a level line, from the ink across it: each pixel's share of the way from
        // white to the line's colour, summed (anti-aliasing shares a pixel between line and
        // paper); the most along it, for the dashed ones.
        const auto thickness = [](CurveSource source) {
            const ChartData chart = squareChart({line(source, {0, 10}, {5, 5})});
            const QImage picture = DrawChartPicture(chart);
            const ChartGeometry geometry(chart, picture.size());
            const QColor colour = sourceColour(source);
            const double ink = 3 * 255 - colour.red() - colour.green() - colour.blue();
            double most = 0;
            for (double x = 2.1; x < 8; x += 0.25) {
                const QPointF middle = geometry.toPixel(x, 5, 0);
                double width = 0;
                for (int dy = -8; dy <= 8; ++dy) {
                    const QColor c = picture.pixelColor(int(middle.x()), int(middle.y()) + dy);
                    width += (3 * 255 - c.red() - c.green() - c.blue()) / ink;
                }
                most = std::max(most, width);
            }
            return most;
        };
        const double total = thickness(CurveSource::Total);
        for (const CurveSource source : sources)
            if (source != CurveSource::Total)
                QVERIFY2(
                    total > thickness(source),
                    qPrintable(QStringLiteral("%1 against %2").arg(total).arg(thickness(source))));
    }

    void simulationIsDrawnOverTheLinearModels() {
        // Drawn solid, over the fitted network's line where the two meet.
        const ChartData chart = squareChart({line(CurveSource::Simulated, {0, 10}, {5, 5}),
                                             line(CurveSource::Fitted, {0, 10}, {5, 5})});
        const QImage picture = DrawChartPicture(chart);
        const ChartGeometry geometry(chart, picture.size());
        const QColor colour = sourceColour(CurveSource::Simulated);
        int drawn = 0, samples = 0;
        for (double x = 0.5; x < 9.5; x += 0.1, ++samples)
            drawn += drawnNear(picture, geometry.toPixel(x, 5, 0), colour) ? 1 : 0;
        QCOMPARE(drawn, samples);
        QCOMPARE(geometry.legendColumns(), 2);
    }

    void secondAxisHasItsOwnSpan() {
        ChartData chart = squareChart({line(CurveSource::Exact, {0, 10}, {0, 10})});
        chart.yTitle[1] = "phase";
        chart.yColumn[1] = "phase_deg";
        chart.yMin[1] = -270;
        chart.yMax[1] = -90;
        chart.curves.push_back({"phase", CurveSource::Exact, 1, {0, 10}, {-180, -180}});
        const QImage picture = DrawChartPicture(chart);
        const ChartGeometry geometry(chart, picture.size());
        QVERIFY(geometry.rightAxis());
        QCOMPARE(geometry.toPixel(5, -180, 1).y(), geometry.plotArea().center().y());
        QVERIFY(
            drawnNear(picture, geometry.toPixel(2, -180, 1), sourceColour(CurveSource::Exact, 1)));
        // With no range given, the span takes the values in.
        ChartData open = squareChart({line(CurveSource::Exact, {0, 10}, {-3, 42})});
        open.yMin[0].reset();
        open.yMax[0].reset();
        const ChartGeometry fitted(open, kChartPictureSize);
        QVERIFY(fitted.yMin(0) < -3 && fitted.yMin(0) > -6);
        QVERIFY(fitted.yMax(0) > 42 && fitted.yMax(0) < 45);
    }
};

} // namespace

std::unique_ptr<QObject> MakeChartPictureTest() {
    return std::make_unique<ChartPictureTest>();
}

} // namespace marrowick::testing

#include "test_chart_picture.moc"
