// The drawing surface on a QImage: where user coordinates land, what covers what, clipping, and
// that the settling plot thinned to the pane's resolution looks as every sample would.
#include "design/calculate.h"
#include "plots/pane_size.h"
#include "plots/settling_plot.h"
#include "render/qimage_surface.h"
#include "render_tests.h"
#include "tests/support/design_fixture.h"

#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(marrowick::LoopDesign)

namespace marrowick::testing {

namespace {

const QRgb kBackground = qRgb(192, 192, 192);
const QRgb kForeground = qRgb(0, 0, 0);

QImage blankImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    return image;
}

int differingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

/// A QImageSurface that sets every point of a run one by one, as the plain surface contract
/// describes it.
class PointByPointSurface : public DrawSurface {
public:
    explicit PointByPointSurface(QImageSurface& inner)
        : m_inner(inner) {}
    void setUserCoordinates(const UserCoordinates& c) override { m_inner.setUserCoordinates(c); }
    void clear() override { m_inner.clear(); }
    void setPenWidth(int pixels) override { m_inner.setPenWidth(pixels); }
    void line(double x1, double y1, double x2, double y2, Colour colour) override {
        m_inner.line(x1, y1, x2, y2, colour);
    }
    void line(double x1, double y1, double x2, double y2) override { m_inner.line(x1, y1, x2, y2); }
    void point(double x, double y, Colour colour) override { m_inner.point(x, y, colour); }
    void points(const UserPoint* p, std::size_t count, Colour colour) override {
        m_inner.points(p, count, colour);
    }
    int pixelColumns() const override { return m_inner.pixelColumns(); }
    int pixelRows() const override { return m_inner.pixelRows(); }

private:
    QImageSurface& m_inner;
};

/// The default design with `edits` to its boxes, calculated in `mode`.
LoopDesign designWith(DesignMode mode, const char* filterOrder, const QStringList& edits) {
    LoopDesign design;
    Calculate(WithEdits(DefaultRequest(mode, filterOrder), edits), design);
    return design;
}

class QImageSurfaceTest : public QObject {
    Q_OBJECT

private slots:
    void pointsLandOnTheirPixel_data() {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QPoint>("pixel");
        QTest::newRow("y down") << 0.0 << 50.0 << 10.5 << 20.5 << QPoint(10, 20);
        QTest::newRow("y up: the top edge") << 50.0 << -50.0 << 0.0 << 50.0 << QPoint(0, 0);
        QTest::newRow("y up: near the bottom") << 50.0 << -50.0 << 98.9 << 0.5 << QPoint(98, 49);
        QTest::newRow("scaled user units") << 120.0 << -240.0 << 50.0 << 0.0 << QPoint(50, 25);
    }
    void pointsLandOnTheirPixel() {
        QFETCH(double, top);
        QFETCH(double, height);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QPoint, pixel);
        QImage image = blankImage(100, 50);
        QImageSurface surface(image, kBackground, kForeground);
        surface.setUserCoordinates({0, top, 100, height});
        surface.clear();
        surface.point(x, y, 0xFF0000); // blue, written 0x00BBGGRR
        QCOMPARE(QColor(image.pixel(pixel)), QColor(0, 0, 255));
        QCOMPARE(image.pixel(pixel + QPoint(1, 0)), kBackground);
        QCOMPARE(image.pixel(pixel - QPoint(0, pixel.y() > 0 ? 1 : -1)), kBackground);
    }

    void laterPointCoversEarlier() {
        QImage image = blankImage(10, 10);
        QImageSurface surface(image, kBackground, kForeground);
        surface.setUserCoordinates({0, 0, 10, 10});
        surface.point(3.2, 4.7, 0xFF0000);
        surface.point(3.9, 4.1, 0x0000FF);
        QCOMPARE(QColor(image.pixel(3, 4)), QColor(255, 0, 0));
    }

    void pointsOutsideThePaneAreClipped_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::newRow("left") << -0.001 << 5.0;
        QTest::newRow("right edge") << 10.0 << 5.0;
        QTest::newRow("far below") << 5.0 << 1e300;
        QTest::newRow("infinite") << double(INFINITY) << 5.0;
        QTest::newRow("no value") << 5.0 << double(NAN);
    }
    void pointsOutsideThePaneAreClipped() {
        QFETCH(double, x);
        QFETCH(double, y);
        QImage image = blankImage(10, 10);
        QImageSurface surface(image, kBackground, kForeground);
        surface.setUserCoordinates({0, 0, 10, 10});
        surface.clear();
        surface.point(x, y, 0xFF0000);
        if (!std::isfinite(x) || !std::isfinite(y))
            surface.line(x, y, 5, 5, 0xFF0000);
        QCOMPARE(image, [] {
            QImage cleared = blankImage(10, 10);
            cleared.fill(kBackground);
            return cleared;
        }());
    }

    void linesFillTheirRowsAndColumns() {
        QImage image = blankImage(20, 20);
        QImageSurface surface(image, kBackground, kForeground);
        surface.setUserCoordinates({0, 20, 20, -20});
        surface.clear();
        surface.setPenWidth(1);
        surface.line(2, 10.5, 15, 10.5, 0x808080); // row 9
        surface.setPenWidth(2);
        surface.line(5.5, 1, 5.5, 19); // foreground, columns 5 and 6
        const QRgb grey = qRgb(128, 128, 128);
        QCOMPARE(image.pixel(2, 9), grey);
        QCOMPARE(image.pixel(15, 9), grey);
        QCOMPARE(image.pixel(16, 9), kBackground);
        QCOMPARE(image.pixel(2, 10), kBackground);
        QCOMPARE(image.pixel(5, 9), kForeground); // the later line covers the earlier
        QCOMPARE(image.pixel(6, 9), kForeground);
        QCOMPARE(image.pixel(7, 9), grey);
        QCOMPARE(image.pixel(5, 1), kForeground);
        QCOMPARE(image.pixel(5, 19), kForeground);
        QCOMPARE(image.pixel(5, 0), kBackground);
    }

    void slantedLineJoinsItsEnds() {
        QImage image = blankImage(10, 10);
        QImageSurface surface(image, kBackground, kForeground);
        surface.setUserCoordinates({0, 0, 10, 10});
        surface.clear();
        surface.line(0.5, 0.5, 9.5, 9.5);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(image.pixel(i, i), kForeground);
        QCOMPARE(image.pixel(1, 0), kBackground);
    }

    // Ends far off the pane are moved to its edge along the line before it is stepped, which
    // leaves the pixels on the pane as they were (and keeps a line from taking seconds).
    void farOffSlantedLineKeepsItsPixels_data() {
        QTest::addColumn<double>("far");
        QTest::addColumn<bool>("falling"); // the other diagonal
        // Far enough to be moved, near enough for doubles to place the line to a pixel.
        QTest::newRow("a million off") << 1e6 << false;
        QTest::newRow("1e12 off") << 1e12 << false;
        QTest::newRow("1e12 off, the other diagonal") << 1e12 << true;
    }
    void farOffSlantedLineKeepsItsPixels() {
        QFETCH(double, far);
        QFETCH(bool, falling);
        QImage image = blankImage(10, 10);
        QImageSurface surface(image, kBackground, kForeground);
        surface.setUserCoordinates({0, 0, 10, 10});
        surface.clear();
        const double centre = 5.0; // the diagonal through pixel centres: y - 0.5 = +-(x - 0.5)
        if (falling)
            surface.line(centre - far, centre + far - 1, centre + far, centre - far - 1);
        else
            surface.line(centre - far, centre - far, centre + far, centre + far);
        QImage cleared = blankImage(10, 10);
        cleared.fill(kBackground);
        QCOMPARE(differingPixels(image, cleared), 10);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(image.pixel(i, falling ? 9 - i : i), kForeground);
    }

    void runOfPointsSetsWhatEachPointSets_data() {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("through");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("penWidth");
        QTest::addColumn<double>("left");
        // One user unit a column, from `left`.
        QTest::newRow("a fifth of a column a step") << 3.0 << 0.2 << 50.7 << 20.5 << 1 << 0.0;
        QTest::newRow("the last step's column found by accumulating")
            << 0.0 << 0.2 << 100.1 << 20.5 << 1 << 0.0;
        QTest::newRow("starting left of the pane, ending right of it")
            << -40.3 << 0.25 << 600.0 << 336.9 << 1 << 0.0;
        QTest::newRow("a row below the pane") << 3.0 << 0.2 << 50.7 << 337.0 << 1 << 0.0;
        QTest::newRow("a row above the pane") << 3.0 << 0.2 << 50.7 << -0.01 << 1 << 0.0;
        QTest::newRow("steps of more than half a column") << 3.0 << 0.7 << 50.7 << 20.5 << 1 << 0.0;
        QTest::newRow("pen width 2") << 3.0 << 0.2 << 50.7 << 20.5 << 2 << 0.0;
        QTest::newRow("pen width 2, a row just above the pane")
            << 3.0 << 0.2 << 50.7 << -0.5 << 2 << 0.0;
        QTest::newRow("a single point") << 7.5 << 0.2 << 7.5 << 20.5 << 1 << 0.0;
        QTest::newRow("no point: from past through") << 7.5 << 0.2 << 7.4 << 20.5 << 1 << 0.0;
        QTest::newRow("no column: the pane's left edge is NaN")
            << 3.0 << 0.2 << 50.7 << 20.5 << 1 << double(NAN);
    }
    void runOfPointsSetsWhatEachPointSets() {
        QFETCH(double, from);
        QFETCH(double, step);
        QFETCH(double, through);
        QFETCH(double, y);
        QFETCH(int, penWidth);
        QFETCH(double, left);
        QImage run = blankImage(kPaneColumns, kPaneRows);
        QImage each = run.copy();
        QImageSurface runSurface(run, kBackground, kForeground);
        QImageSurface eachSurface(each, kBackground, kForeground);
        PointByPointSurface pointByPoint(eachSurface);
        for (DrawSurface* surface :
             {static_cast<DrawSurface*>(&runSurface), static_cast<DrawSurface*>(&pointByPoint)}) {
            surface->setUserCoordinates({left, 0, double(kPaneColumns), double(kPaneRows)});
            surface->setPenWidth(penWidth);
            surface->pointsAcross(from, step, through, y, kCurveBlue);
        }
        QCOMPARE(differingPixels(run, each), 0);
    }

    void vectorMathKeepsEveryPixel_data() {
        QTest::addColumn<LoopDesign>("design");
        QTest::addColumn<QString>("filterOrder");
        QTest::addColumn<double>("timeScale");
        const struct {
            const char* name;
            LoopDesign design;
            const char* filterOrder;
        } designs[] = {
            {"default", designWith(DesignMode::FromLockTime, "2nd-Order Filter", {}),
             "2nd-Order Filter"},
            {"third order", designWith(DesignMode::FromLockTime, "3rd-Order Filter", {}),
             "3rd-Order Filter"},
            {"0.1 kHz", designWith(DesignMode::FromBandwidth, "2nd-Order Filter", {"Text11=0.1"}),
             "2nd-Order Filter"},
            {"1e-6 kHz", designWith(DesignMode::FromBandwidth, "2nd-Order Filter", {"Text11=1e-6"}),
             "2nd-Order Filter"},
            {"damping 0.1, 2 kHz",
             designWith(DesignMode::FromBandwidth, "2nd-Order Filter", {"Text15=0.1", "Text11=2"}),
             "2nd-Order Filter"},
            {"damping 0.99, 1 kHz",
             designWith(DesignMode::FromBandwidth, "3rd-Order Filter", {"Text15=0.99", "Text11=1"}),
             "3rd-Order Filter"},
        };
        for (const auto& d : designs)
            for (double timeScale : {0.5, 10.0, 100.0, 1000.0, 1e4, 1e300})
                QTest::addRow("%s, %g ms", d.name, timeScale)
                    << d.design << QString(d.filterOrder) << timeScale;
    }
    void vectorMathKeepsEveryPixel() {
        // The batched exponentials, sines and cosines and the flat tail's run against every
        // sample through the scalar functions, one point at a time. (A slow loop's response
        // starts far off the pane and stays there on the short scales: those values must stay
        // off it too.)
        QFETCH(LoopDesign, design);
        QFETCH(QString, filterOrder);
        QFETCH(double, timeScale);
        design.TimeScale = timeScale;
        QImage fast = blankImage(kPaneColumns, kPaneRows);
        QImage scalar = fast.copy();
        QImageSurface fastSurface(fast, kBackground, kForeground);
        DrawSettling(fastSurface, design, filterOrder.toStdString(), {});
        QImageSurface scalarSurface(scalar, kBackground, kForeground);
        PointByPointSurface pointByPoint(scalarSurface);
        DrawSettling(pointByPoint, design, filterOrder.toStdString(), {}, {.vectorMath = false});
        QCOMPARE(differingPixels(fast, scalar), 0);
    }

    void thinnedSettlingLooksLikeEverySample_data() {
        QTest::addColumn<double>("timeScale");
        QTest::addColumn<double>("naturalFreq");
        QTest::newRow("1.2 s") << 1200.0 << 0.0;
        QTest::newRow("3 s") << 3000.0 << 0.0;
        QTest::newRow("3 s, settling over many columns") << 3000.0 << 30.0;
    }
    void thinnedSettlingLooksLikeEverySample() {
        // The same long span drawn as it is, thinned, and with every sample and grid line.
        QFETCH(double, timeScale);
        QFETCH(double, naturalFreq);
        LoopDesign design;
        Calculate(DefaultRequest(), design);
        design.TimeScale = timeScale;
        if (naturalFreq > 0)
            design.NaturalFreq = naturalFreq;
        QImage exact = blankImage(kPaneColumns, kPaneRows),
               thinned = blankImage(kPaneColumns, kPaneRows);
        QImageSurface thinnedSurface(thinned, kBackground, kForeground);
        DrawSettling(thinnedSurface, design, "2nd-Order Filter", [] {});
        QImageSurface exactSurface(exact, kBackground, kForeground);
        DrawSettling(
            exactSurface, design, "2nd-Order Filter", [] {}, SettlingLimits{timeScale * 0.001});
        QCOMPARE(differingPixels(exact, thinned), 0);
    }
};

} // namespace

std::unique_ptr<QObject> MakeQImageSurfaceTest() {
    return std::make_unique<QImageSurfaceTest>();
}

} // namespace marrowick::testing

#include "test_qimage_surface.moc"
