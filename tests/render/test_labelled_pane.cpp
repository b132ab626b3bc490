// A pane's figure for a report: at each scale it is the pane's picture enlarged, changed only
// inside the labels' rectangles (and the settling pane's time-scale box), each of which gains dark
// text; its SVG parses, holds every label's text, and paints the plot as the picture has it.
#include "design/calculate.h"
#include "design/constants.h"
#include "design/default_inputs.h"
#include "design/input_checks.h"
#include "render/labelled_pane.h"
#include "render/pane_labels.h"
#include "render/pane_picture.h"
#include "render_tests.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>

#include <vector>

namespace marrowick::testing {

namespace {

/// The window's default design, calculated for the filter order, its time scale read.
LoopDesign defaultDesign(const std::string& filterOrder) {
    CalculateRequest request = DefaultInputs();
    request.mode = DesignMode::FromLockTime;
    request.filterOrder = filterOrder;
    LoopDesign design;
    Calculate(request, design);
    CheckTimeScale(kDefaultTimeScale, design);
    return design;
}

/// The rectangles a figure may change: the labels' and, on the settling pane, the box's.
std::vector<QRect> textRects(PlotKind kind) {
    std::vector<QRect> rects;
    for (const PaneLabel& label : PaneLabels(kind))
        rects.push_back(PanePixels(label.place));
    if (kind == PlotKind::SettlingPlot)
        rects.push_back(PanePixels(kTimeScaleBoxPlace));
    return rects;
}

bool dark(QRgb pixel) {
    return qGray(pixel) < 96;
}

QRect scaled(const QRect& rect, int scale) {
    return {rect.topLeft() * scale, rect.size() * scale};
}

class LabelledPaneTest : public QObject {
    Q_OBJECT

private slots:
    void labelsChangeOnlyTheirRectangles_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("scale");
        for (const int scale : {1, 2, kLargestFigureScale}) {
            const QByteArray at = " at " + QByteArray::number(scale);
            QTest::newRow("closed loop" + at) << int(PlotKind::ClosedLoopPlot) << scale;
            QTest::newRow("open loop" + at) << int(PlotKind::OpenLoopPlot) << scale;
            QTest::newRow("settling" + at) << int(PlotKind::SettlingPlot) << scale;
        }
    }
    void labelsChangeOnlyTheirRectangles() {
        QFETCH(int, kind);
        QFETCH(int, scale);
        const std::string order(kThirdOrderFilter);
        LoopDesign design = defaultDesign(order);
        const QImage figure =
            DrawLabelledPanePicture(PlotKind(kind), design, order, {QStringLiteral("0.5")}, scale);
        QCOMPARE(figure.size(), kPanePictureSize * scale);
        const QImage bare =
            DrawPanePicture(PlotKind(kind), design, order)
                .scaled(figure.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);

        std::vector<QRect> rects = textRects(PlotKind(kind));
        for (QRect& rect : rects)
            rect = scaled(rect, scale);
        for (int y = 0; y < figure.height(); ++y)
            for (int x = 0; x < figure.width(); ++x)
                if (figure.pixel(x, y) != bare.pixel(x, y)) {
                    const bool inText =
                        std::any_of(rects.begin(), rects.end(),
                                    [&](const QRect& r) { return r.contains(x, y); });
                    QVERIFY2(inText, qPrintable(QStringLiteral("(%1, %2) changed").arg(x).arg(y)));
                }
        // Each rectangle gains dark text where the picture was not dark; the smallest label, a
        // raised "o", covers a few pixels at scale 1.
        for (const QRect& rect : rects) {
            int gained = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    gained += dark(figure.pixel(x, y)) && !dark(bare.pixel(x, y)) ? 1 : 0;
            QVERIFY2(gained >= 3 * scale * scale,
                     qPrintable(QStringLiteral("%1 dark pixels in (%2, %3)")
                                    .arg(gained)
                                    .arg(rect.x())
                                    .arg(rect.y())));
        }
    }

    void svgHoldsTheLabelsAndThePlot_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("scale");
        QTest::newRow("closed loop") << int(PlotKind::ClosedLoopPlot) << 1;
        QTest::newRow("open loop") << int(PlotKind::OpenLoopPlot) << 1;
        QTest::newRow("settling") << int(PlotKind::SettlingPlot) << 1;
        QTest::newRow("settling at 3") << int(PlotKind::SettlingPlot) << 3;
    }
    void svgHoldsTheLabelsAndThePlot() {
        QFETCH(int, kind);
        QFETCH(int, scale);
        const std::string order(kSecondOrderFilter);
        LoopDesign design = defaultDesign(order);
        const QString timeScale = QStringLiteral("0.25");
        const QByteArray svg = LabelledPaneSvg(PlotKind(kind), design, order, {timeScale}, scale);

        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBoxF(), QRectF(QPointF(0, 0), kPanePictureSize * scale));

        // The labels are text, not outlines.
        QStringList texts;
        QXmlStreamReader reader(svg);
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"text")
                texts << reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        for (const PaneLabel& label : PaneLabels(PlotKind(kind)))
            QVERIFY2(texts.contains(
                         QString::fromLatin1(label.text.data(), qsizetype(label.text.size()))),
                     label.name.data());
        if (PlotKind(kind) == PlotKind::SettlingPlot)
            QVERIFY(texts.contains(timeScale));

        // Painted back at the pane's size, the vectors cover the picture's very pixels.
        QImage painted(kPanePictureSize, QImage::Format_RGB32);
        painted.fill(Qt::white);
        QPainter painter(&painted);
        renderer.render(&painter, QRectF(QPointF(0, 0), kPanePictureSize));
        painter.end();
        const QImage picture = DrawPanePicture(PlotKind(kind), design, order);
        const std::vector<QRect> rects = textRects(PlotKind(kind));
        int compared = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                if (std::any_of(rects.begin(), rects.end(),
                                [&](const QRect& r) { return r.contains(x, y); }))
                    continue;
                ++compared;
                QVERIFY2(painted.pixel(x, y) == picture.pixel(x, y),
                         qPrintable(QStringLiteral("(%1, %2): #%3, the picture #%4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(painted.pixel(x, y) & 0xFFFFFF, 6, 16, QChar('0'))
                                        .arg(picture.pixel(x, y) & 0xFFFFFF, 6, 16, QChar('0'))));
            }
        QVERIFY(compared > picture.width() * picture.height() / 2);
    }
};

} // namespace

std::unique_ptr<QObject> MakeLabelledPaneTest() {
    return std::make_unique<LabelledPaneTest>();
}

} // namespace marrowick::testing

#include "test_labelled_pane.moc"
