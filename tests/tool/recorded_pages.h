// A paint device of the report's A4 page that records what a painter draws on it, page by page:
// each thing's bounds and, for a text, its characters.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>

#include <climits>
#include <vector>

namespace marrowick::testing {

/// One thing drawn: its page, its bounds on the page and, for a text, its characters.
struct Drawn {
    int page = 0;
    QRectF bounds;
    QString text;
    bool isText = false;
};

/// Records what a painter draws, page by page, as bounds.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice* /*device*/) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& /*state*/) override {}
    Type type() const override { return QPaintEngine::User; }

    using QPaintEngine::drawImage;
    using QPaintEngine::drawLines;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;
    void drawPixmap(const QRectF& target, const QPixmap& /*pixmap*/,
                    const QRectF& /*source*/) override {
        add(target);
    }
    void drawImage(const QRectF& target, const QImage& /*image*/, const QRectF& /*source*/,
                   Qt::ImageConversionFlags /*flags*/) override {
        add(target);
    }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i)
            add(rects[i]);
    }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i)
            add(QRectF(lines[i].p1(), lines[i].p2()).normalized());
    }
    void drawPath(const QPainterPath& path) override { add(path.boundingRect()); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode /*mode*/) override {
        add(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        add(QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()),
            item.text());
    }

    int page = 0;
    std::vector<Drawn> drawn;

private:
    void add(const QRectF& bounds, const QString& text = {}, bool isText = false) {
        drawn.push_back({page, painter()->combinedTransform().mapRect(bounds), text,
                         isText || !text.isEmpty()});
    }
};

/// An A4 page inside the report's 15 mm margins, at the PDF writer's 300 dots per inch.
class RecordedPages : public QPaintDevice {
public:
    static constexpr int kWidth = 2126, kHeight = 3154, kDpi = 300;
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return kWidth;
        case PdmHeight:
            return kHeight;
        case PdmWidthMM:
            return 180;
        case PdmHeightMM:
            return 267;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return kDpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }
    mutable RecordingEngine engine;
};

} // namespace marrowick::testing
